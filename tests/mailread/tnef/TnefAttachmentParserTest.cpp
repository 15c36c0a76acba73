// The parser on built streams: naming rules, bodies, unsafe names, and the
// error each kind of broken stream ends with.
#include "mailread/tnef/SafeFileName.h"
#include "tests/mailread/tnef/ParseHelpers.h"
#include "tests/mailread/tnef/TnefStreamBuilder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

// A property list holding only the long file name, as an 8-bit string in UTF-8.
QByteArray longName(const QString& name) {
    return PropertyListBuilder().string8(kAttachLongFilename, name.toUtf8()).bytes();
}

// Wraps a property list as a message-level MAPI properties attribute in an otherwise empty stream.
QByteArray messageProperties(const PropertyListBuilder& list) {
    return TnefStreamBuilder().attribute(kMessage, kMapiProperties, list.bytes()).bytes();
}

// Each test gets one temporary folder; parse writes into it and file reads from it, so repeated
// parse calls share the folder.
class TnefParser : public testing::Test {
protected:
    ParseOutcome parse(const QByteArray& stream) { return parseBytes(stream, out_.path()); }
    QByteArray file(const QString& name) const { return readAll(out_.path() + u'/' + name); }
    QTemporaryDir out_;
};

TEST_F(TnefParser, NamesAttachmentsByLongNameFileNameOrTitle) {
    QByteArray stream = TnefStreamBuilder()
                            .attribute(kMessage, kOemCodepage, le32(65001) + le32(0))
                            .attachment("A", longName(QStringLiteral("a.pdf")))
                            .attachment("B", longName(QStringLiteral("b.xlsx")))
                            .attachment("C", longName(QStringLiteral("report.pdf")))
                            .attachment("D", longName(QStringLiteral("report.pdf")))
                            .attachment("E", PropertyListBuilder().string8(kAttachFilename, "SHORT.TXT").bytes())
                            .attachment("F", PropertyListBuilder().string8(kAttachFilename, "SHORT.TXT").string8(
                                                 kAttachLongFilename, "日本語の名前.txt").bytes())
                            .attribute(kAttachmentLevel, kAttachRenderData, QByteArray(14, '\1'))
                            .attribute(kAttachmentLevel, kAttachTitle, QByteArray("Picture\0", 8))
                            .attribute(kAttachmentLevel, kAttachData, "G")
                            .attachment("H", PropertyListBuilder().string8(kDisplayName, "shown only").bytes())
                            .attachment("I", PropertyListBuilder().bytes())
                            .bytes();
    const ParseOutcome outcome = parse(stream);
    EXPECT_EQ(outcome.error, "");
    // written follows stream order, while folderEntries comes back sorted by name.
    const QStringList names = {"a.pdf",       "b.xlsx",       "report.pdf", "report1.pdf", "SHORT.TXT",
                               "日本語の名前.txt", "Picture.dat", "Untitled.dat", "Untitled1.dat"};
    EXPECT_EQ(outcome.written, names);
    EXPECT_EQ(outcome.folderEntries, sorted(names));
    // The file contents show each numbered duplicate holds its own attachment's data.
    EXPECT_EQ(file("report.pdf"), "C");
    EXPECT_EQ(file("report1.pdf"), "D");
    EXPECT_EQ(file("Picture.dat"), "G");
    EXPECT_EQ(file("Untitled1.dat"), "I");
}

// Small attachments wait in memory for their name, large ones are renamed
// from their temporary file; a name the file system refuses (longer than 255
// bytes) leaves the temporary name either way.
TEST_F(TnefParser, SmallAndLargeAttachmentsEndUnderTheSameNames) {
    // 300 single-byte characters exceed the 255-byte name limit the file system enforces.
    const QString tooLong(300, u'x');
    // 10 bytes stays in memory; 3 << 19 is 1,572,864 bytes, the large case written to a temporary
    // file first.
    for (const qint64 size : {qint64(10), qint64(3) << 19}) {
        QByteArray data(size, Qt::Uninitialized);
        // The pattern depends on size, so data from the two runs differ and a mix-up would show.
        for (qint64 i = 0; i < size; ++i) data[i] = char(i * 7 + size);
        QTemporaryDir out;
        const ParseOutcome outcome = parseBytes(TnefStreamBuilder()
                                                    .attachment(data, longName(QStringLiteral("big.bin")))
                                                    .attachment(data, longName(tooLong))
                                                    .attachment("after", longName(QStringLiteral("small.txt")))
                                                    .bytes(),
                                                out.path());
        SCOPED_TRACE(size);
        EXPECT_EQ(outcome.error, "");
        // The too-long name falls back to Untitled.dat while the order of writing is kept.
        EXPECT_EQ(outcome.written, QStringList({"big.bin", "Untitled.dat", "small.txt"}));
        // QDir::Name sorts case-sensitively, so "Untitled.dat" comes before the lower-case names.
        EXPECT_EQ(outcome.folderEntries, QStringList({"Untitled.dat", "big.bin", "small.txt"}));
        EXPECT_TRUE(readAll(out.path() + QStringLiteral("/big.bin")) == data);
        EXPECT_TRUE(readAll(out.path() + QStringLiteral("/Untitled.dat")) == data);
    }
}

TEST_F(TnefParser, WritesBodiesAsStoredWithTheirPadding) {
    // A compressed-RTF header: the first 32-bit word, 0x2d = 45, equals the bytes after it (4 + 4
    // + 37), followed by the second word, the "LZFu" marker and 37 filler bytes.
    const QByteArray rtf = QByteArray::fromHex("2d00000022000000") + "LZFu" + QByteArray(37, 'r');
    const ParseOutcome outcome = parse(messageProperties(PropertyListBuilder()
                                                             .string8(kBody, "Hello")
                                                             .unicode(kBodyHtml, QStringLiteral("<p>日本</p>"))
                                                             .variable(0x0102, kRtfCompressed, rtf)));
    EXPECT_EQ(outcome.error, "");
    // Bodies get fixed names in the order their properties appear.
    EXPECT_EQ(outcome.written, QStringList({"Body.txt", "Body.html", "RtfCompressed.dat"}));
    // Each body file keeps the zero bytes stored after the value: "Hello" comes back as eight
    // bytes, and the 18-byte UTF-16 HTML gains two.
    EXPECT_EQ(file("Body.txt"), QByteArray("Hello\0\0\0", 8));
    EXPECT_EQ(file("Body.html"), utf16le(QStringLiteral("<p>日本</p>")) + QByteArray(2, '\0'));
    EXPECT_EQ(file("RtfCompressed.dat"), padded(rtf));
}

// The attachment's own bytes: no padding, and no bytes taken off a binary
// value; only an embedded object loses its interface GUID.
TEST_F(TnefParser, AttachDataPropertyKeepsExactlyTheData) {
    // 25 bytes, longer than a 16-byte GUID, so stripping a GUID from a binary value would visibly
    // cut it.
    const QByteArray pdf = "%PDF-1.3 seventeen+ bytes";
    // The 16 bytes removed from the front of the type 0x000D value only.
    const QByteArray guid = QByteArray::fromHex("0b000000000000000c00000000000046");
    // Here the data sits inside each attachment's property list rather than in a separate
    // kAttachData attribute.
    QByteArray stream = TnefStreamBuilder()
                            .attribute(kAttachmentLevel, kAttachRenderData, QByteArray(14, '\1'))
                            .attribute(kAttachmentLevel, kAttachment,
                                       PropertyListBuilder()
                                           .variable(0x0102, kAttachDataObj, pdf)
                                           .string8(kAttachLongFilename, "doc.pdf")
                                           .bytes())
                            .attribute(kAttachmentLevel, kAttachRenderData, QByteArray(14, '\1'))
                            .attribute(kAttachmentLevel, kAttachment,
                                       PropertyListBuilder()
                                           .variable(0x000D, kAttachDataObj, guid + "embedded")
                                           .string8(kAttachLongFilename, "inner.msg")
                                           .bytes())
                            .bytes();
    const ParseOutcome outcome = parse(stream);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.written, QStringList({"doc.pdf", "inner.msg"}));
    EXPECT_EQ(file("doc.pdf"), pdf);
    // The object's value loses its first 16 bytes and keeps the rest.
    EXPECT_EQ(file("inner.msg"), "embedded");
}

TEST_F(TnefParser, NamesFromTheStreamStayInsideTheFolder) {
    // Names with parent steps, an absolute path, bare dot names, backslashes and control
    // characters.
    const QString hostile[] = {"../../escaped.txt", "/etc/passwd", "..", "sub\\dir\\x.txt", QString("a\nb\x01.txt"),
                               "."};
    TnefStreamBuilder builder;
    for (const QString& name : hostile) builder.attachment("x", longName(name));
    builder.attribute(kAttachmentLevel, kAttachRenderData, QByteArray(14, '\1'))
        .attribute(kAttachmentLevel, kAttachTitle, QByteArray("../up\0", 6))
        .attribute(kAttachmentLevel, kAttachData, "y");
    const ParseOutcome outcome = parse(builder.bytes());
    EXPECT_EQ(outcome.error, "");
    // Slashes, backslashes and control characters become "_", a name of only dots turns each dot
    // into "_", and leading dots before other text stay, so the title "../up" becomes ".._up.dat".
    const QStringList expected = {".._.._escaped.txt", "_etc_passwd", "__", "sub_dir_x.txt", "a_b_.txt", "_",
                                  ".._up.dat"};
    EXPECT_EQ(outcome.written, expected);
    EXPECT_EQ(outcome.folderEntries, sorted(expected));
    // Nothing lands in the parent of the folder.
    EXPECT_FALSE(QFile::exists(out_.path() + QStringLiteral("/../escaped.txt")));
}

TEST(SafeFileName, ReplacesWhatCouldLeaveTheFolder) {
    // The rows expect "/", "\\", tab and 0x7F to become "_", an all-dot or empty name to become
    // underscores, and dots inside a longer name to stay.
    const std::pair<QString, QString> cases[] = {
        {"plain.txt", "plain.txt"}, {"日本語.doc", "日本語.doc"}, {"a/b", "a_b"},   {"a\\b", "a_b"},
        {"..", "__"},               {".", "_"},                 {"", "_"},         {"...", "___"},
        {"..hidden", "..hidden"},   {QString("t\tab"), "t_ab"}, {QString(QChar(0x7F)), "_"},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(safeFileName(name), safe) << name.toStdString();
}

TEST_F(TnefParser, BodyOfAnotherTypeIsRefused) {
    // The body stored as a 32-bit number rather than text ends the parse before anything is
    // written.
    const ParseOutcome outcome = parse(messageProperties(PropertyListBuilder().longValue(kBody, 7)));
    EXPECT_EQ(outcome.error, "Invalid tnef format for the message body");
    EXPECT_TRUE(outcome.folderEntries.isEmpty());
}

// A body stored after an attachment does not take the attachment's name.
TEST_F(TnefParser, LateBodyLeavesThePendingAttachmentItsName) {
    // The attachment is still waiting for its name when the message body arrives.
    QByteArray stream = TnefStreamBuilder()
                            .attachment("A", longName(QStringLiteral("a.pdf")))
                            .attribute(kMessage, kMapiProperties, PropertyListBuilder().string8(kBody, "Hi").bytes())
                            .bytes();
    const ParseOutcome outcome = parse(stream);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.written, QStringList({"a.pdf", "Body.txt"}));
}

// Both calls use the fixture's folder, so the second finds a.pdf already there and numbers its
// file a1.pdf.
TEST_F(TnefParser, RunTwiceIntoOneFolderNumbersTheSecondRun) {
    const QByteArray stream = TnefStreamBuilder().attachment("A", longName(QStringLiteral("a.pdf"))).bytes();
    EXPECT_EQ(parse(stream).written, QStringList({"a.pdf"}));
    EXPECT_EQ(parse(stream).written, QStringList({"a1.pdf"}));
}

// A broken stream with the exact error text it must end with and the sorted folder entries left
// afterwards.
struct BrokenCase {
    const char* name;
    QByteArray stream;
    const char* error;
    QStringList leftFiles;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

std::vector<BrokenCase> brokenCases() {
    // Sixteen 0x11 bytes serve as the GUID of the named property.
    const QByteArray guid(16, '\x11');
    const auto attachmentList = [](const QByteArray& list) {
        return TnefStreamBuilder().attribute(kAttachmentLevel, kAttachment, list).bytes();
    };
    // A stream with no attributes, so the appended bytes form the first attribute: level byte,
    // 32-bit id, 32-bit length, then the value.
    const QByteArray head = TnefStreamBuilder().bytes();
    // Lengths such as 0x7FFFFFF0 ask for far more than the stream holds; files written before the
    // error stay, as the data row leaving Untitled.dat and Untitled1.dat shows. The checksum row
    // replaces the final two bytes with le16(1).
    return {
        {"level", head + char(3) + le32(kSubject) + le32(0) + le16(0), "Invalid attribute level", {}},
        {"cut inside a header", head + char(1) + le16(0), "Invalid Stream", {}},
        {"value past the end", head + char(1) + le32(kSubject) + le32(100) + "short", "Invalid stream", {}},
        {"title longer than the stream", head + char(2) + le32(kAttachTitle) + le32(0x7FFFFFF0) + "abc",
         "Invalid Stream", {}},
        {"data longer than the stream",
         TnefStreamBuilder().attribute(kAttachmentLevel, kAttachData, "").bytes() + char(2) + le32(kAttachData) +
             le32(0x7FFFFFF0) + "abc",
         "Invalid Stream", {"Untitled.dat", "Untitled1.dat"}},
        {"negative property count", attachmentList(le32(0xFFFFFFFF)), "Invalid Property Count", {}},
        {"property count the attribute cannot hold", attachmentList(le32(1000) + le16(3) + le16(1) + le32(0)),
         "The attribute was read incorrectly", {}},
        {"value count the attribute cannot hold", attachmentList(le32(1) + le16(0x1001) + le16(1) + le32(0x7FFFFFFF)),
         "The attribute was read incorrectly", {}},
        {"value count beyond the stream",
         head + char(1) + le32(kMapiProperties) + le32(0x7FFFFFF0) + le32(1) + le16(0x1001) + le16(1) + le32(0x7FFFF000),
         "Invalid Stream", {}},
        {"bare multi-valued type",
         messageProperties(PropertyListBuilder().raw(0x1000, 0x0037, le32(1) + le32(0))), "Invalid Property Type", {}},
        {"name kind 2",
         messageProperties(PropertyListBuilder().raw(0x0003, 0x8001, guid + le32(2) + le32(0))), "Invalid NameId", {}},
        {"file name of a number type", attachmentList(PropertyListBuilder().longValue(kAttachFilename, 1).bytes()),
         "Invalid property value", {}},
        {"object shorter than its GUID",
         attachmentList(PropertyListBuilder().variable(0x000D, kAttachDataObj, "tiny").bytes()),
         "The property was read incorrectly", {"Untitled.dat"}},
        {"property list running past its attribute",
         TnefStreamBuilder()
                 .attribute(kAttachmentLevel, kAttachment, le32(1) + le16(0x001E) + le16(kDisplayName) + le32(1) + le32(40))
                 .attribute(kMessage, kSubject, QByteArray(40, 'x'))
                 .bytes(),
         "The attribute was read incorrectly", {}},
        {"wrong checksum on a read list",
         TnefStreamBuilder().attachment("A", longName(QStringLiteral("a.pdf"))).bytes().chopped(2) + le16(1),
         "Invalid checksum", {"Untitled.dat"}},
    };
}

class TnefBrokenStream : public testing::TestWithParam<BrokenCase> {};

// Folder entries are checked after the error, so files written before it are expected to remain.
TEST_P(TnefBrokenStream, EndsWithItsErrorKeepingWhatWasWritten) {
    const BrokenCase& c = GetParam();
    QTemporaryDir out;
    const ParseOutcome outcome = parseBytes(c.stream, out.path());
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.folderEntries, c.leftFiles);
}

INSTANTIATE_TEST_SUITE_P(Cases, TnefBrokenStream, testing::ValuesIn(brokenCases()));

}  // namespace
}  // namespace korvessa
