// The bibliographic record of Outlook items: names between ASCII or
// full-width angle brackets, quoted names, the Exchange directory address
// replaced through the MailAccount values, and the real samples' fields.
#include "mailread/OutlookRecordReader.h"
#include "mailread/msg/MsgItem.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "tests/mailread/TokyoTime.h"
#include "tests/support/MsgBuilder.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

// The rows expect the text between an ASCII "<" and ">" first, the full-width pair only when no
// ASCII "<" is present, a quoted name without its quotes, and the input unchanged when no pair is
// in order; for example "x<y ＜z＞" has an ASCII "<" with no ASCII ">", so the whole string comes
// back.
TEST(OutlookRecord, NamesComeFromBetweenBracketsOrQuotes) {
    struct Row {
        QString sender, senderName, receivedBy, receiveName;
    };
    const std::vector<Row> rows = {
        {"Taro Yamada <taro@example.jp>", "taro@example.jp", "Taro <taro@example.jp>", "taro@example.jp"},
        {QStringLiteral("山田 太郎＜taro@example.jp＞"), "taro@example.jp", QStringLiteral("＜\"Hanako\"＞"), "Hanako"},
        // An ASCII "<" rules out the full-width pair.
        {QStringLiteral("a <b＞c＜d>"), "b＞c＜d", QStringLiteral("x<y ＜z＞"), "x<y ＜z＞"},
        {"\"Quoted Name\"", "Quoted Name", "\"Quoted Name\"", "Quoted Name"},
        {"closing > before < opening", "closing > before < opening", "b > a <", "b > a <"},
        {"\"", "\"", "\"", "\""},
    };
    // Each row checks both functions; the streamed input names the row that failed.
    for (const Row& row : rows) {
        EXPECT_EQ(outlookSenderName(row.sender), row.senderName) << row.sender.toStdString();
        EXPECT_EQ(outlookReceiveName(row.receivedBy), row.receiveName) << row.receivedBy.toStdString();
    }
}

TEST(OutlookRecord, ExchangeDirectoryNameTakesTheAccountsAddress) {
    const QStringList accounts = {"", "Taro Yamada <private@example.jp>", "TaroYamada (Outlook) <taro@corp.example>",
                                  "TaroYamada Outlook <second@corp.example>", "Hanako outlook >broken<"};
    // A directory-style address of the kind the function replaces; its lower-case "/o=" and the
    // upper-case "/O=" row both count.
    const QString exchange = "/o=ExchangeLabs/ou=Exchange Administrative Group (FYDIBOHF23SPDLT)/cn=Recipients/cn=x";
    struct Row {
        QString address, name, expected;
    };
    const std::vector<Row> rows = {
        {exchange, "Taro Yamada", "taro@corp.example"},
        {"/O=FIRST ORGANIZATION/OU=SITE/CN=TARO", QStringLiteral("Taro　Yamada"), "taro@corp.example"},
        {exchange, "", ""},
        {exchange, "Nobody Known", ""},
        {exchange, "Hanako", ""},  // the brackets are not in order
        {"taro@example.jp", "Taro Yamada", "taro@example.jp"},
    };
    // The failure message names the row by its name field.
    for (const Row& row : rows)
        EXPECT_EQ(outlookReceiveAddress(row.address, row.name, accounts), row.expected) << row.name.toStdString();
}

// The properties are written to a real .msg file and read back, so readOutlookRecord works on an
// item as opened from disk.
TEST(OutlookRecord, BuiltItemGivesTheEightFields) {
    // Message_Date is rendered in Tokyo time: 00:05:33 UTC plus nine hours gives 9:05:33, with the
    // hour not zero-padded.
    ASSERT_TRUE(tokyoTime);
    BuiltItem item;
    item.properties.unicode(mapi::kInternetMessageId, "<id@example.jp>");
    item.properties.time(mapi::kMessageDeliveryTime, QDateTime(QDate(2024, 5, 1), QTime(0, 5, 33), Qt::UTC));
    // The full-width brackets around the address make Sender_Name the address alone.
    item.properties.unicode(mapi::kSenderName, QStringLiteral("送信者 ＜sender@example.jp＞"));
    item.properties.unicode(mapi::kSenderEmailAddress, "sender@example.jp");
    item.properties.unicode(mapi::kReceivedByName, "Taro Yamada");
    // A directory-style receiver address, so Recieve_Address comes from the accounts list, where
    // "TaroYamada Outlook" matches the name "Taro Yamada".
    item.properties.unicode(mapi::kReceivedByEmailAddress, "/O=EXCHANGELABS/OU=EXCHANGE ADMINISTRATIVE GROUP/CN=T");
    item.properties.unicode(mapi::kSubject, QStringLiteral("件名"));
    QTemporaryDir dir;
    item.write(dir.filePath("item.msg"));
    const auto read = MsgItem::open(dir.filePath("item.msg"));

    const BibliographicRecord r = readOutlookRecord(*read, {"TaroYamada Outlook <taro@corp.example>"});
    EXPECT_EQ(r.Message_ID, "<id@example.jp>");
    EXPECT_EQ(r.Message_Date, "2024/05/01 9:05:33");
    // No property sets an account key, so the field stays empty.
    EXPECT_EQ(r.Account_Key, "");
    EXPECT_EQ(r.Sender_Name, "sender@example.jp");
    EXPECT_EQ(r.Sender_Address, "sender@example.jp");
    EXPECT_EQ(r.Recieve_Name, "Taro Yamada");
    EXPECT_EQ(r.Recieve_Address, "taro@corp.example");
    EXPECT_EQ(r.Message_Subject, QStringLiteral("件名"));
}

// Each row builds an item with a plain body plus optional HTML, headers and attachments, then
// checks which kind readOutlookContent reports and which bodies it hands back.
TEST(OutlookRecord, ContentKindFollowsAttachmentsAndEncryption) {
    const QString encryptedHeaders = "From: a@b\r\nContent-Type: multipart/encrypted;\r\n\tprotocol=\"application/pgp-encrypted\"\r\n";
    struct Row {
        const char* label;
        bool html;
        QString headers;
        QStringList attachments;  // names; ".asc" ones carry that extension
        MDatType type;
        bool bodyShown, htmlShown, encrypted;
    };
    // The rows expect any attachment to turn an HTML item into plain text, and encrypted headers
    // with an .asc attachment to give Pgp with the flag set; without an .asc file the type is None
    // and neither body is returned.
    const std::vector<Row> rows = {
        {"plain", false, "", {}, MDatType::PlainText, true, false, false},
        {"html", true, "", {}, MDatType::Html, true, true, false},
        {"html with an attachment", true, "", {"a.pdf"}, MDatType::PlainText, true, false, false},
        {"encrypted", false, encryptedHeaders, {"PGPMIME version identification", "encrypted.asc"}, MDatType::Pgp, true, false, true},
        {"encrypted without .asc", false, encryptedHeaders, {"a.bin"}, MDatType::None, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        BuiltItem item;
        item.properties.unicode(mapi::kBody, "the body");
        if (row.html) item.properties.binary(mapi::kHtml, "<html><body>the body</body></html>");
        if (!row.headers.isEmpty()) item.properties.unicode(mapi::kTransportMessageHeaders, row.headers);
        // Every attachment carries the same armored text, so only the names differ between rows.
        for (const QString& name : row.attachments) item.attachFile(name, "-----BEGIN PGP MESSAGE-----");
        QTemporaryDir dir;
        item.write(dir.filePath("item.msg"));
        const OutlookContent content = readOutlookContent(*MsgItem::open(dir.filePath("item.msg")));
        EXPECT_EQ(content.type, row.type);
        EXPECT_EQ(content.body, row.bodyShown ? QString("the body") : QString());
        EXPECT_EQ(content.html, row.htmlShown ? QString("<html><body>the body</body></html>") : QString());
        EXPECT_EQ(content.encrypted, row.encrypted);
    }
}

// A real sample: 01:56:00 UTC on the delivery day becomes 10:56:00 in Tokyo time; the empty
// account list leaves the sender fields as stored.
TEST(OutlookRecord, SampleItemsInTokyoTime) {
    ASSERT_TRUE(tokyoTime);
    const auto read = MsgItem::open(testData("msg/msgreader-js/sent2.msg"));
    const BibliographicRecord r = readOutlookRecord(*read, {});
    EXPECT_EQ(r.Message_ID, "<OS3P286MB0565639EF64566509A9EE31281CC9@OS3P286MB0565.JPNP286.PROD.OUTLOOK.COM>");
    EXPECT_EQ(r.Message_Date, "2021/08/31 10:56:00");
    EXPECT_EQ(r.Sender_Name, "UnoKenji");
    EXPECT_EQ(r.Message_Subject, "Sending test");
}

}  // namespace
}  // namespace korvessa
