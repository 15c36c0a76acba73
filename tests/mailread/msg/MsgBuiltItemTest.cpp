// The reader on items built for what the samples lack: 8-bit strings in the
// item's code page, HTML encapsulated in RTF, hostile attachment names,
// embedded items saved on their own, links without data, damaged files.
#include "mailread/msg/CompressedRtf.h"
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgItem.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "tests/support/MsgBuilder.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QtEndian>
#include <QTemporaryDir>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-stdio.h>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

// A property tag puts the property id in the upper 16 bits and the type in the lower 16. The tests
// ask for the Unicode tag of properties stored only as 8-bit strings, so the reader must convert
// them on lookup.
constexpr quint32 unicodeTag(quint16 id) { return (quint32(id) << 16) | mapi::kTypeUnicode; }

// An uncompressed ("MELA") RTF body as the compressed-RTF property holds it.
QByteArray storedRtf(const QByteArray& rtf) {
    // Sixteen header bytes: the size of everything after the first field (the text plus 12), the
    // text's own size, the type mark, and four bytes left zero. For a 100-byte RTF, the first two
    // fields are 112 and 100.
    QByteArray header(16, '\0');
    qToLittleEndian<quint32>(quint32(rtf.size() + 12), header.data());
    qToLittleEndian<quint32>(quint32(rtf.size()), header.data() + 4);
    qToLittleEndian<quint32>(0x414C454D, header.data() + 8);
    return header + rtf;
}

// Gives each test its own temporary folder; files written there are removed when the test ends.
class MsgBuiltItem : public ::testing::Test {
protected:
    QString write(const BuiltItem& item, const QString& name = QStringLiteral("item.msg")) {
        const QString path = dir_.filePath(name);
        item.write(path);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(MsgBuiltItem, EightBitStringsFollowTheItemsCodePage) {
    struct Row {
        std::optional<qint32> messageCodePage, localeId, internetCodePage;
        QByteArray bytes;
        QString text;
    };
    // Each row sets only some of the three code-page properties. It writes the same bytes into the
    // subject, the sender name and an attachment's display name, and all three must read as the
    // row's text.
    const std::vector<Row> rows = {
        {{}, {}, {}, "\x93\xfa\x96\x7b\x8c\xea\x87\x40", QStringLiteral("日本語①")},  // none: CP932
        {{}, {}, 50220, "\x93\xfa\x96\x7b\x8c\xea", QStringLiteral("日本語")},        // ISO-2022-JP mail
        {1251, 1041, 50220, "\xe0\xe2\xf2\xee", QStringLiteral("авто")},               // message code page wins
        {{}, 1049, 20127, "\xe0\xe2\xf2\xee", QStringLiteral("авто")},                 // then the locale's
        {{}, {}, 1252, "pi\xe8" "ce", QStringLiteral("pièce")},                         // then the internet one
    };
    for (const Row& row : rows) {
        BuiltItem item;
        if (row.messageCodePage) item.properties.integer(mapi::kMessageCodepage, *row.messageCodePage);
        // Set from the row's locale value, which the rows show is used after the message code page
        // and before the internet one.
        if (row.localeId) item.properties.integer(0x3FF1, *row.localeId);
        if (row.internetCodePage) item.properties.integer(mapi::kInternetCodepage, *row.internetCodePage);
        item.properties.string8(mapi::kSubject, row.bytes);
        item.properties.string8(mapi::kSenderName, row.bytes);
        item.attachFile("a.txt", "x").properties.string8(mapi::kDisplayName, row.bytes);
        const auto read = MsgItem::open(write(item));
        EXPECT_EQ(read->Subject(), row.text);
        EXPECT_EQ(read->GetProperty(unicodeTag(mapi::kSenderName)), row.text);
        // Attachments are numbered from 1.
        EXPECT_EQ(read->AttachmentsItem(1).GetProperty(unicodeTag(mapi::kDisplayName)), row.text);
    }
}

TEST_F(MsgBuiltItem, HtmlComesOutOfRtfThatEncapsulatesIt) {
    // RTF made from HTML: \htmltag groups hold the HTML, \htmlrtf…\htmlrtf0 spans hold text meant
    // only for RTF, and plain runs between them serve both.
    const QByteArray encapsulated =
        "{\\rtf1\\ansi\\ansicpg932\\fromhtml1 \\deff0{\\fonttbl{\\f0\\fswiss MS UI Gothic;}}"
        "{\\*\\htmltag19 <html>}{\\*\\htmltag34 <head>}{\\*\\htmltag50 <meta charset=\"shift_jis\">}"
        "{\\*\\mhtmltag84 <img src=\"http://example.com/a.png\">}{\\*\\htmltag84 <img src=\"cid:a\">}"
        "{\\*\\htmltag41 </head>}{\\*\\htmltag2 \\par }{\\*\\htmltag64 <p>}\\htmlrtf {\\htmlrtf0 "
        "\\'93\\'fa\\'96\\'7b {\\*\\htmltag84 &amp;}\\htmlrtf &\\htmlrtf0  \\u26085?\\'3f\\tab x\\{y\\}"
        "\\htmlrtf\\par\\htmlrtf0 }{\\*\\htmltag72 </p>}{\\*\\htmltag27 </html>}}";
    const QByteArray plainRtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par world\\'e9}";
    struct Row {
        QByteArray rtf;
        QString html, body;
    };
    // In the expected HTML, the \mhtmltag image is gone while its \htmltag twin stays, the tagged
    // &amp; is kept rather than the literal &, and \tab and escaped braces become a tab and plain
    // braces. The body takes the RTF side instead: the literal &, and the \par inside \htmlrtf as
    // CRLF. The plain RTF has no HTML, so htmlbody is empty, and its \par becomes CRLF with the
    // escaped byte read in its ansicpg code page.
    const std::vector<Row> rows = {
        {encapsulated,
         QStringLiteral("<html><head><meta charset=\"shift_jis\"><img src=\"cid:a\"></head>\r\n<p>日本 &amp; 日?\tx{y}</p></html>"),
         QStringLiteral("日本 & 日?\tx{y}\r\n")},
        {plainRtf, QString(), QStringLiteral("Hello\r\nworldé")},
    };
    for (const Row& row : rows) {
        BuiltItem item;
        item.properties.binary(mapi::kRtfCompressed, storedRtf(row.rtf));
        const auto read = MsgItem::open(write(item));
        EXPECT_EQ(read->htmlbody(), row.html);
        // Without a plain body the RTF's text stands in.
        EXPECT_EQ(read->body(), row.body);
    }
}

TEST_F(MsgBuiltItem, HostileAttachmentNamesStayInTheFolder) {
    BuiltItem item;
    // The names climb out with "..", start at the root, are only "..", use backslashes, or hold a
    // control character.
    for (const char* name : {"../../escape.txt", "/etc/passwd", "..", "a\\..\\b.txt", "ctl\x01name.txt"})
        item.attachFile(QString::fromLatin1(name), "data");
    const auto read = MsgItem::open(write(item));
    const QString folder = dir_.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList written;
    for (int i = 1; i <= read->AttachmentsCount(); ++i) {
        // Whatever name is chosen, the file must land directly in the folder.
        const QString path = saveAttachmentInto(read->AttachmentsItem(i), folder);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        written << QFileInfo(path).fileName();
    }
    // Hidden files are counted too, since a cleaned name may begin with a dot. Five different
    // files means no two names collapsed onto one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 5) << written.join(u',').toStdString();
    // Nothing may appear beside the item and the folder, so no write went upward.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"item.msg", "work"}));
}

TEST_F(MsgBuiltItem, EmbeddedItemIsSavedAsAnItemOfItsOwn) {
    // The inner item is shared so the outer attachment can point to it; it has its own subject,
    // body and attachment.
    auto inner = std::make_shared<BuiltItem>();
    inner->properties.unicode(mapi::kSubject, QStringLiteral("内側の件名"));
    inner->properties.unicode(mapi::kBody, QStringLiteral("内側の本文"));
    inner->attachFile("inner.txt", "inner data");
    BuiltItem outer;
    BuiltAttachment& attached = outer.attachments.emplace_back();
    attached.properties.integer(mapi::kAttachMethod, mapi::kAttachEmbeddedMessage);
    attached.properties.unicode(mapi::kDisplayName, QStringLiteral("内側の件名"));
    attached.embedded = inner;

    const auto read = MsgItem::open(write(outer));
    ASSERT_EQ(read->AttachmentsCount(), 1);
    // An embedded item is listed under its display name with ".msg" added.
    EXPECT_EQ(read->AttachmentsItem(1).text(), QStringLiteral("内側の件名.msg"));
    // Saving writes the inner item as a file of its own, which opens like any item and whose own
    // attachment saves in turn.
    const QString saved = saveAttachmentInto(read->AttachmentsItem(1), dir_.path());
    const auto again = MsgItem::open(saved);
    EXPECT_EQ(again->Subject(), QStringLiteral("内側の件名"));
    EXPECT_EQ(again->body(), QStringLiteral("内側の本文"));
    ASSERT_EQ(again->AttachmentsCount(), 1);
    EXPECT_EQ(readAll(saveAttachmentInto(again->AttachmentsItem(1), dir_.path())), "inner data");
}

TEST_F(MsgBuiltItem, LinkedAttachmentIsListedButHasNothingToSave) {
    BuiltItem item;
    BuiltAttachment& link = item.attachments.emplace_back();
    // Per the test's name this attach method carries no data; only a long file name is given.
    link.properties.integer(mapi::kAttachMethod, 2);
    link.properties.unicode(mapi::kAttachLongFilename, QStringLiteral("共有.xlsx"));
    const auto read = MsgItem::open(write(item));
    EXPECT_EQ(read->AttachmentsItem(1).text(), QStringLiteral("共有.xlsx"));
    EXPECT_FALSE(read->AttachmentsItem(1).hasContent());
    const QString target = dir_.filePath(QStringLiteral("out.xlsx"));
    // Saving must throw a MsgError whose text starts with the no-data message, and must not create
    // the target.
    try {
        read->AttachmentsItem(1).SaveAsFile(target);
        FAIL() << "a link was saved";
    } catch (const MsgError& e) {
        EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(msgtext::kNoAttachmentData)));
    }
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(MsgBuiltItem, DamagedFilesGiveAClearError) {
    BuiltItem item;
    item.properties.unicode(mapi::kSubject, QStringLiteral("subject"));
    // The 300000-byte attachment makes the file large enough that cutting it in half lands inside
    // attachment data.
    item.attachFile("big.bin", QByteArray(300000, 'z'));
    const QByteArray whole = readAll(write(item));
    struct Row {
        const char* label;
        QByteArray bytes;
        const char* text;
    };
    // The first three rows must be rejected as not an item. The half file may fail with any
    // non-empty error, whether on opening, on reading or on saving.
    const std::vector<Row> rows = {
        {"empty", {}, msgtext::kNotAnItem},
        {"text", "From: a@b\r\n\r\nbody", msgtext::kNotAnItem},
        {"header only", whole.left(512), msgtext::kNotAnItem},
        {"cut in the attachment", whole.left(whole.size() / 2), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const QString path = dir_.filePath(QStringLiteral("damaged.msg"));
        // Each row overwrites the same file.
        writeAll(path, row.bytes);
        try {
            const auto read = MsgItem::open(path);
            (void)read->Subject();
            for (int i = 1; i <= read->AttachmentsCount(); ++i)
                read->AttachmentsItem(i).SaveAsFile(dir_.filePath(QStringLiteral("out.bin")));
            // FAIL returns from the test body, so a row that reads without error ends the test
            // there.
            FAIL() << "read without an error";
        } catch (const MsgError& e) {
            if (row.text) {
                EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(row.text))) << e.text().toStdString();
            } else {
                EXPECT_FALSE(e.text().isEmpty());
            }
        }
        // No partial output may remain after a failed save.
        EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("out.bin"))));
    }
}

TEST(CompressedRtf, CrcAndDamageAreChecked) {
    GError* error = nullptr;
    const QByteArray path = QFile::encodeName(testData(QStringLiteral("msg/msgreader-js/sent2.msg")));
    // Opens the sample as a compound file through libgsf; adoptGObject takes ownership of each
    // object it is given.
    const auto file = adoptGObject(gsf_input_stdio_new(path.constData(), &error));
    ASSERT_TRUE(file);
    const auto root = adoptGObject(gsf_infile_msole_new(file.get(), &error));
    ASSERT_TRUE(root);
    // The top-level item's compressed RTF property, header included.
    const QByteArray compressed = MsgPropertyBag(root.get(), MsgPropertyBag::kItemHeader, gsf_input_size(file.get())).binary(mapi::kRtfCompressed);
    ASSERT_GT(compressed.size(), 16);
    EXPECT_EQ(decompressRtf(compressed), readAll(testData(QStringLiteral("msg/msgreader-js/sent2.rtf"))));

    QByteArray flipped = compressed;
    // Flips one bit of byte 40, past the 16-byte header and inside the compressed data, so the
    // data no longer matches its CRC.
    flipped[40] = char(flipped[40] ^ 0x20);
    EXPECT_THROW(decompressRtf(flipped), MsgError);
    // Half the data and only 10 bytes, fewer than the header needs, must both throw rather than
    // return partial text.
    EXPECT_THROW(decompressRtf(compressed.left(compressed.size() / 2)), MsgError);
    EXPECT_THROW(decompressRtf(compressed.left(10)), MsgError);
}

}  // namespace
}  // namespace korvessa
