// The reader and property reader on built streams: values, names, padding,
// code pages and checksums.
#include "mailread/tnef/TnefAttribute.h"
#include "mailread/tnef/TnefError.h"
#include "mailread/tnef/TnefProperty.h"
#include "mailread/tnef/TnefReader.h"
#include "tests/support/QtPrinters.h"
#include "tests/mailread/tnef/TnefStreamBuilder.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

// Returns the text of a TnefError the action throws, or an empty string if it throws none; any
// other exception passes through to the test.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TnefError& error) {
        return error.text();
    }
    return {};
}

// A reader over its own copy of the bytes.
struct Stream {
    // The buffer reads from data, a member of the same object, so the bytes outlive the argument.
    // data is declared before buffer, so it is built first.
    explicit Stream(const QByteArray& bytes) : data(bytes), buffer(&data) { buffer.open(QIODevice::ReadOnly); }
    QByteArray data;
    QBuffer buffer;
};

TEST(TnefReader, RefusesAnyOtherSignature) {
    // Each head is 6 bytes, a signature plus a two-byte key, so only the signature is wrong. The
    // cases are one byte off, the bytes reversed, a zip header, and all zeros.
    for (const QByteArray& head : {QByteArray("\x78\x9F\x3E\x23\0\0", 6), QByteArray("\x22\x3E\x9F\x78\0\0", 6),
                                   QByteArray("PK\x03\x04\0\0", 6), QByteArray(6, '\0')}) {
        Stream s(head);
        EXPECT_EQ(errorOf([&] { TTnefReader reader(s.buffer); }), "Invalid TNEF format") << head.toHex().constData();
    }
    // Two bytes cannot hold the four-byte signature; running out of input gives "Invalid Stream"
    // rather than the format error.
    Stream shortStream(QByteArray("\x78\x9F", 2));
    EXPECT_EQ(errorOf([&] { TTnefReader reader(shortStream.buffer); }), "Invalid Stream");
}

TEST(TnefReader, HeaderAloneHasNoAttribute) {
    // The builder writes only the signature and key 0x1234, so the first nextAttribute finds the
    // end of input.
    Stream s(TnefStreamBuilder().bytes());
    TTnefReader reader(s.buffer);
    EXPECT_EQ(reader.attachmentKey(), 0x1234);
    EXPECT_FALSE(reader.nextAttribute());
}

TEST(TnefReader, SkipsUnreadAttributeWithoutCheckingItsChecksum) {
    // The subject's checksum 0xBEEF is wrong, but the subject is skipped unread and never checked.
    // The third attribute's 0x0001 is wrong, and only loading it raises the error.
    Stream s(TnefStreamBuilder()
                 .attribute(kMessage, kSubject, "ignored", 0xBEEF)
                 .attribute(kAttachmentLevel, kAttachTitle, QByteArray("Picture\0", 8))
                 .attribute(kAttachmentLevel, kAttachTitle, QByteArray("Broken\0", 7), 0x0001)
                 .bytes());
    TTnefReader reader(s.buffer);
    ASSERT_TRUE(reader.nextAttribute());
    EXPECT_EQ(reader.attributeTag(), TTnefAttributeTag::agSubject);
    ASSERT_TRUE(reader.nextAttribute());
    EXPECT_EQ(reader.attributeLevel(), TTnefAttributeLevel::alAttachment);
    // load reads the value and checks its checksum; the title comes back without its trailing zero
    // byte.
    TAttachTitleAttribute good(reader);
    good.load();
    EXPECT_EQ(good.title(), "Picture");
    ASSERT_TRUE(reader.nextAttribute());
    TAttachTitleAttribute broken(reader);
    EXPECT_EQ(errorOf([&] { broken.load(); }), "Invalid checksum");
}

TEST(TnefReader, UnknownAttributeIdReadsAsNull) {
    // 0x00070600 matches no known attribute and reads as agNull, yet the reader still steps past
    // its value, so the next call finds the end.
    Stream s(TnefStreamBuilder().attribute(kMessage, 0x00070600, "x").bytes());
    TTnefReader reader(s.buffer);
    ASSERT_TRUE(reader.nextAttribute());
    EXPECT_EQ(reader.attributeTag(), TTnefAttributeTag::agNull);
    EXPECT_FALSE(reader.nextAttribute());
}

TEST(TnefPropertyReader, BinaryValueIncludesItsPadding) {
    // Type 0x0102 is binary; the five data bytes are padded to 8.
    const QByteArray list = PropertyListBuilder().variable(0x0102, 0x0071, "12345").bytes();
    Stream s(TnefStreamBuilder().attribute(kMessage, kMapiProperties, list).bytes());
    TTnefReader reader(s.buffer);
    ASSERT_TRUE(reader.nextAttribute());
    TTnefPropertyReader properties(reader);
    ASSERT_TRUE(properties.nextProperty());
    EXPECT_EQ(properties.propertyTag().propertyType(), TTnefPropertyType::ptBinary);
    ASSERT_TRUE(properties.nextValue());
    // valueLength counts the padding (8); valueDataLength is the length stored in the stream (5).
    EXPECT_EQ(properties.valueLength(), 8);
    EXPECT_EQ(properties.valueDataLength(), 5);
    EXPECT_EQ(properties.readBytes(8), QByteArray("12345\0\0\0", 8));
    EXPECT_FALSE(properties.nextValue());
    EXPECT_FALSE(properties.nextProperty());
}

TEST(TnefPropertyReader, String8FollowsTheStreamCodePage) {
    struct Case {
        std::optional<quint32> codePage;
        QByteArray bytes;
        QString text;
    };
    // Without a code page attribute, oemCodePage reads 0 and the ASCII bytes decode as "abc" with
    // the trailing zeros dropped.
    const Case cases[] = {
        {std::nullopt, QByteArray("abc\0\0\0\0", 7), QStringLiteral("abc")},
        {932, QByteArray("\x93\xfa\x96\x7b\x8c\xea\0", 7), QStringLiteral("日本語")},
        {1252, QByteArray("Umlaut-\xe4\xfc\xf6\0", 11), QStringLiteral("Umlaut-äüö")},
        {65001, QByteArray("\xe6\x97\xa5\0", 4), QStringLiteral("日")},
        // A code page this platform cannot decode falls back to CP932.
        {99999, QByteArray("\x93\xfa\0", 3), QStringLiteral("日")},
    };
    for (const Case& c : cases) {
        TnefStreamBuilder builder;
        // The code page attribute's value is the code page followed by a second 32-bit word,
        // written as zero.
        if (c.codePage) builder.attribute(kMessage, kOemCodepage, le32(*c.codePage) + le32(0));
        builder.attribute(kMessage, kMapiProperties, PropertyListBuilder().variable(0x001E, 0x0037, c.bytes).bytes());
        Stream s(builder.bytes());
        TTnefReader reader(s.buffer);
        // The code page attribute is written first, so the reader has taken its value by the time
        // it reaches the property list.
        while (reader.nextAttribute() && reader.attributeTag() != TTnefAttributeTag::agMapiProperties) {
        }
        EXPECT_EQ(reader.oemCodePage(), c.codePage.value_or(0));
        TTnefPropertyReader properties(reader);
        ASSERT_TRUE(properties.nextProperty());
        TAttachStringProperty value(properties);
        value.load();
        EXPECT_EQ(value.value(), c.text);
    }
}

TEST(TnefPropertyReader, NamedPropertiesCarryTheirGuidAndName) {
    // The first three GUID fields are stored little-endian: the bytes 08 20 06 00 read as 00062008
    // in the QUuid below.
    const QByteArray guid = QByteArray::fromHex("0820060000000000c000000000000046");
    const QByteArray keywords = utf16le(QStringLiteral("Keywords")) + QByteArray(2, '\0');
    const QByteArray list = PropertyListBuilder()
                                .raw(0x001E, 0x8001, guid + le32(1) + le32(keywords.size()) + padded(keywords) +
                                                         le32(1) + le32(4) + "abc" + '\0')
                                .raw(0x0003, 0x8002, guid + le32(0) + le32(0x8554) + le32(7))
                                .bytes();
    Stream s(TnefStreamBuilder().attribute(kMessage, kMapiProperties, list).bytes());
    TTnefReader reader(s.buffer);
    ASSERT_TRUE(reader.nextAttribute());
    TTnefPropertyReader properties(reader);
    ASSERT_TRUE(properties.nextProperty());
    ASSERT_TRUE(properties.propertyTag().isNamed());
    ASSERT_TRUE(properties.propertyName());
    EXPECT_EQ(properties.propertyName()->kind(), TTnefNameIdKind::ikName);
    EXPECT_EQ(properties.propertyName()->name(), "Keywords");
    EXPECT_EQ(properties.propertyName()->guid(), QUuid("{00062008-0000-0000-c000-000000000046}"));
    ASSERT_TRUE(properties.nextProperty());
    EXPECT_EQ(properties.propertyName()->kind(), TTnefNameIdKind::ikId);
    EXPECT_EQ(properties.propertyName()->id(), 0x8554u);
    EXPECT_FALSE(properties.nextProperty());
}

TEST(TnefPropertyReader, EmptyListVerifiesTheChecksum) {
    // An empty list is just a count of 0, yet its checksum is still checked when nextProperty
    // finds no property.
    const QByteArray empty = le32(0);
    Stream good(TnefStreamBuilder().attribute(kMessage, kMapiProperties, empty).bytes());
    TTnefReader reader(good.buffer);
    ASSERT_TRUE(reader.nextAttribute());
    TTnefPropertyReader properties(reader);
    EXPECT_FALSE(properties.nextProperty());
    // The empty list was the stream's last attribute, so the reader is at the end.
    EXPECT_FALSE(reader.nextAttribute());

    // The same empty list with checksum 0x0007; the error comes from nextProperty, even though no
    // property is ever read.
    Stream bad(TnefStreamBuilder().attribute(kMessage, kMapiProperties, empty, 0x0007).bytes());
    TTnefReader badReader(bad.buffer);
    ASSERT_TRUE(badReader.nextAttribute());
    TTnefPropertyReader badProperties(badReader);
    EXPECT_EQ(errorOf([&] { badProperties.nextProperty(); }), "Invalid checksum");
}

// Multi-valued properties take a count and that many values of the base
// type; the property after them is read in step.
TEST(TnefPropertyReader, MultiValuedPropertiesKeepTheListInStep) {
    // "Feiertag" is 18 bytes with its terminator, padded to 20; "休日" is 6 bytes, padded to 8.
    const QByteArray one = utf16le(QStringLiteral("Feiertag")) + QByteArray(2, '\0');
    const QByteArray two = utf16le(QStringLiteral("休日")) + QByteArray(2, '\0');
    const QByteArray list = PropertyListBuilder()
                                .raw(0x101F, 0x0E1D, le32(2) + le32(one.size()) + padded(one) + le32(two.size()) +
                                                         padded(two))
                                .raw(0x1003, 0x0E1E, le32(3) + le32(1) + le32(2) + le32(3))
                                .longValue(0x0E1F, 42)
                                .bytes();
    Stream s(TnefStreamBuilder().attribute(kMessage, kMapiProperties, list).bytes());
    TTnefReader reader(s.buffer);
    ASSERT_TRUE(reader.nextAttribute());
    TTnefPropertyReader properties(reader);
    ASSERT_TRUE(properties.nextProperty());
    EXPECT_TRUE(properties.propertyTag().isMultiValued());
    EXPECT_EQ(properties.propertyTag().propertyType(), TTnefPropertyType::ptUnicode);
    QStringList values;
    while (properties.nextValue()) values << properties.readStringValue();
    EXPECT_EQ(values, QStringList({QStringLiteral("Feiertag"), QStringLiteral("休日")}));
    ASSERT_TRUE(properties.nextProperty());  // left unread: skipped
    EXPECT_EQ(properties.propertyTag().propertyType(), TTnefPropertyType::ptLong);
    ASSERT_TRUE(properties.nextProperty());
    // rawId is the id half of the tag, 0x0E1F, without the type.
    EXPECT_EQ(properties.propertyTag().rawId(), 0x0E1F);
    ASSERT_TRUE(properties.nextValue());
    EXPECT_EQ(properties.readBytes(4), le32(42));
    EXPECT_FALSE(properties.nextProperty());  // the list's checksum matches
}

}  // namespace
}  // namespace korvessa
