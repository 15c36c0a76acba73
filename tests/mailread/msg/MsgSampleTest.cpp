// The reader against real items written by Outlook and other programs, with
// what those programs' own test suites assert about them.
#include "mailread/msg/MsgItem.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

// Builds a full property tag from a property id: the id goes in the high 16 bits and the Unicode
// string type mapi::kTypeUnicode fills the low 16, so GetProperty reads each sender or id field as
// a Unicode string.
constexpr quint32 tag(quint16 id) { return (quint32(id) << 16) | mapi::kTypeUnicode; }

// One attachment's expectations, matched by position with AttachmentsItem(i); the name is always
// compared exactly with text(), and each other check runs only when its field is set.
struct ExpectedAttachment {
    QString name;
    qint64 size = -1;         // -1: not asserted by the source project
    // An empty array skips the check, so an attachment with no bytes cannot be asserted through
    // this field.
    QByteArray content = {};  // exact bytes where the source project gives them
    bool image = false;       // a picture that must decode
};

// One sample file with the values it must yield; an empty string skips that check, except `html`,
// where empty demands an empty HTML body.
struct SampleCase {
    QString file;  // under msg/
    QString subject;
    QString senderName;
    QString senderAddress;
    QString messageId;
    QString delivered;  // UTC, ISO 8601; empty: not asserted
    QString body;       // as expectText takes it
    QString html;       // as expectText takes it; "*" any; empty: no HTML
    // A path under msg/ of the reference RTF file; an empty value keeps the sample out of
    // rtfCases.
    QString rtf;        // the decompressed RTF body the source project compares with
    // Listed in the order AttachmentsItem returns them; the count must equal AttachmentsCount
    // exactly.
    std::vector<ExpectedAttachment> attachments;
};

// Lets GoogleTest name a failing parameter by its sample file instead of printing the struct's
// bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.file.toStdString(); }

// `expected` is the exact text, "text*" its beginning, "*text" a part of it.
void expectText(const QString& actual, const QString& expected, const char* what) {
    // The leading star is tested first, so "*a*" asks for the literal "a*" somewhere in the text,
    // while "Nicolas1*" asks only that the text begin with "Nicolas1".
    if (expected.startsWith(u'*')) {
        EXPECT_TRUE(actual.contains(expected.mid(1))) << what << ": " << actual.left(300).toStdString();
    } else if (expected.endsWith(u'*')) {
        EXPECT_TRUE(actual.startsWith(expected.chopped(1))) << what << ": " << actual.left(300).toStdString();
    } else {
        // Without a star at either end the whole text must match; a lone "*" would ask for
        // contains(""), which always holds, so callers filter it out first.
        EXPECT_EQ(actual, expected) << what;
    }
}

// Each row lists SampleCase fields in declaration order; the two prefixes pick the subfolder
// holding the sample and its reference RTF.
std::vector<SampleCase> cases() {
    const QString js = QStringLiteral("msgreader-js/"), poi = QStringLiteral("apache-poi/");
    // An attachment entry such as {"attach.png", 1558, {}, true} reads as name, size in bytes, no
    // exact content, and must decode as an image; an entry with only a name checks only the name.
    return {
        {js + "attachAndInline.msg", "Attach and inline", "", "", "", "2021-07-27T22:19:50Z", "\r\n \r\n", "*src=\"cid:image001.png@01D78380.EF6DC500\"", js + "attachAndInline.rtf",
         {{"attach.png", 1558, {}, true}, {"image001.png", 809, {}, true}}},
        {js + "attachmentFiles.msg", "attachmentFiles", "hmailuser", "hmailuser@hmailserver.test",
         "<000001da0c5d$22ab1460$68013d20$@hmailserver.test>", "2023-11-01T00:48:31Z", "attachmentFiles\r\n\r\n", "*attachmentFiles<o:p></o:p></span></i></p></div></body></html>", "",
         {{"jpg.jpg", 726, {}, true}, {"png.png", 134, {}, true}, {"tif.tif", 664}}},
        {js + "msgInMsg.msg", "I have attachments!", "", "", "", "2020-09-10T10:18:08Z", "I have attachments!\r\n", "*I have attachments!<o:p>",
         js + "msgInMsg.rtf",
         {{QStringLiteral("Microsoft Outlook テスト メッセージ.msg")}, {"green.png", 134, {}, true}}},
        {js + "nonUnicodeCP932.msg", QStringLiteral("日本語 Non Unicode タイトル"), "", "", "", "2021-11-05T10:25:17Z",
         QStringLiteral("日本語 Non Unicode 本文\r\n"),
         QStringLiteral("*本文</span>"), js + "nonUnicodeCP932.rtf", {}},
        {js + "nonUnicodeMail.msg", "Non Unicode mail subject", "", "", "", "2021-11-05T10:22:54Z",
         "Non Unicode mail body!\r\n", "*Non Unicode mail body!<o:p>", js + "nonUnicodeMail.rtf", {}},
        {js + "sent2.msg", "Sending test", "UnoKenji",
         "/O=EXCHANGELABS/OU=EXCHANGE ADMINISTRATIVE GROUP (FYDIBOHF23SPDLT)/CN=RECIPIENTS/CN=A17940F5293148CCB36A0455DEAF4F84-KU",
         "<OS3P286MB0565639EF64566509A9EE31281CC9@OS3P286MB0565.JPNP286.PROD.OUTLOOK.COM>", "2021-08-31T01:56:00Z",
         "Hello.\r\n", "", js + "sent2.rtf", {}},
        {js + "test2.msg", "", "", "", "", "2019-03-05T07:41:04Z", " \r\n", "*<o:p>&nbsp;</o:p></span></p></div></body></html>", js + "test2.rtf",
         {{"A.txt", 11, "attach test"}}},
        {poi + "simple_test_msg.msg", "test message", "Travis Ferguson", "", "", "", "This is a test message.", "", "", {}},
        {poi + "quick.msg", "Test the content transformer", "Kevin Roast", "", "", "",
         "The quick brown fox jumps over the lazy dog\r\n", "", "", {}},
        {poi + "attachment_test_msg.msg", QStringLiteral("test pièce jointe 1"), "Nicolas1*", "", "", "", "contenu\r\n\r\n*", "*", "",
         {{"test-unicode.doc", 24064}, {"pj1.txt", 89}}},
        {poi + "outlook_30_msg.msg", "IN-SPIRE servers going down for a bit, back up around 8am", "", "", "", "", "", "*", "", {}},
        {poi + "example_received_unicode.msg", "This is a test message please ignore", "Mike Farman", "", "", "",
         "..less you are Nick.....*", "*", "", {{"alfresco.gif", -1, {}, true}}},
        {poi + "chinese-traditional.msg", QStringLiteral("Alfresco MSG format testing ( MSG 格式測試 )"),
         QStringLiteral("Tests Chang@FT (張毓倫)*"), "", "", "", QStringLiteral("*( MSG 格式測試 ) 中文測試"),
         "*text/html; charset=big5", "", {}},
        {poi + "ASCII_CP1251_LCID1049.msg", QStringLiteral("Subject автоматически Subject"), "", "", "", "",
         QStringLiteral("Body автоматически Body"),
         QStringLiteral("<!DOCTYPE html><html><meta charset=\\\"windows-1251\\\"><body>HTML автоматически</body></html>"), "", {}},
        {poi + "HTMLBodyBinary_UTF-8.msg", QStringLiteral("Subject öäü Subject"), "", "", "", "", "",
         QStringLiteral("<!DOCTYPE html><html><meta charset=\\\"utf-8\\\"><body>HTML öäü</body></html>"), "", {}},
    };
}

class MsgSample : public ::testing::TestWithParam<SampleCase> {};

// Each set field is compared first, then every attachment is saved into a temporary folder and its
// saved bytes checked.
TEST_P(MsgSample, ReadsWhatTheSourceProjectAsserts) {
    const SampleCase& c = GetParam();
    const auto item = MsgItem::open(testData(QStringLiteral("msg/") + c.file));
    if (!c.subject.isEmpty()) {
        EXPECT_EQ(item->Subject(), c.subject);
    }
    // The sender name goes through expectText so a row can give just a beginning, as "Nicolas1*"
    // does.
    if (!c.senderName.isEmpty()) expectText(item->GetProperty(tag(mapi::kSenderName)), c.senderName, "sender name");
    if (!c.senderAddress.isEmpty()) {
        // Compared exactly; in the sent2 sample the expected value is a directory path, not an
        // SMTP address.
        EXPECT_EQ(item->GetProperty(tag(mapi::kSenderEmailAddress)), c.senderAddress);
    }
    if (!c.messageId.isEmpty()) {
        EXPECT_EQ(item->GetProperty(tag(mapi::kInternetMessageId)), c.messageId);
    }
    if (!c.delivered.isEmpty()) {
        // The source projects give whole seconds.
        EXPECT_EQ(item->ReceivedTime().toSecsSinceEpoch(), QDateTime::fromString(c.delivered, Qt::ISODate).toSecsSinceEpoch());
    }
    if (!c.body.isEmpty()) expectText(item->body(), c.body, "body");
    // An empty expected value demands an empty HTML body.
    if (c.html.isEmpty()) {
        EXPECT_EQ(item->htmlbody(), QString());
    } else if (c.html != QLatin1String("*")) {
        expectText(item->htmlbody(), c.html, "html");
    }

    // ASSERT rather than EXPECT, so a count mismatch stops the test before the loop indexes past
    // the end of c.attachments.
    ASSERT_EQ(item->AttachmentsCount(), static_cast<int>(c.attachments.size()));
    QTemporaryDir out;
    // Attachments are numbered from 1, hence the i - 1 into the vector.
    for (int i = 1; i <= item->AttachmentsCount(); ++i) {
        const ExpectedAttachment& expected = c.attachments[static_cast<size_t>(i - 1)];
        const OutlookAttachment& attachment = item->AttachmentsItem(i);
        EXPECT_EQ(attachment.text(), expected.name);
        // The saved file is read back, so the size and content checks cover what saving produces,
        // not only what the item stores.
        const QString path = saveAttachmentInto(attachment, out.path());
        const QByteArray content = readAll(path);
        if (expected.size >= 0) {
            EXPECT_EQ(content.size(), expected.size) << expected.name.toStdString();
        }
        if (!expected.content.isEmpty()) {
            EXPECT_EQ(content, expected.content);
        }
        if (expected.image) {
            // QImage::fromData returns a null image when the bytes do not decode, which is what
            // marks a broken picture.
            EXPECT_FALSE(QImage::fromData(content).isNull()) << expected.name.toStdString();
        }
    }
}

// The samples whose source project publishes the decompressed RTF body.
std::vector<SampleCase> rtfCases() {
    // Filters cases() so the RTF suite runs only on samples that have a reference file.
    std::vector<SampleCase> withRtf;
    for (const SampleCase& c : cases())
        if (!c.rtf.isEmpty()) withRtf.push_back(c);
    return withRtf;
}

class MsgRtfSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(MsgRtfSample, DecompressedRtfMatchesTheSourceProject) {
    const SampleCase& c = GetParam();
    const auto item = MsgItem::open(testData(QStringLiteral("msg/") + c.file));
    // The decompressed RTF must equal the reference file byte for byte.
    EXPECT_EQ(item->rtfBody(), readAll(testData(QStringLiteral("msg/") + c.rtf)));
}

// Both suites share the prefix Samples; their separate fixture classes keep the test names
// distinct.
INSTANTIATE_TEST_SUITE_P(Samples, MsgSample, ::testing::ValuesIn(cases()));
INSTANTIATE_TEST_SUITE_P(Samples, MsgRtfSample, ::testing::ValuesIn(rtfCases()));

}  // namespace
}  // namespace korvessa
