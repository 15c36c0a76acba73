// korvessa-cli read, run as a user runs it.
#include "tests/support/CliRunner.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace korvessa::test;

namespace {

const QString kAttachmentMail = rubyMailSample("multi_charset/japanese_attachment.eml");

TEST(ReadCommand, PrintsTheRecordAndPartsAsJson) {
    TemporaryHome home;
    const CliRun run = runCli({"read", kAttachmentMail, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(o.value("Message_ID").toString(), "<57a815bf0910160539m64240421gb35ea52e101aedbc@mail.gmail.com>");
    EXPECT_EQ(o.value("Message_Date").toString(), "2009/10/16 21:39:34");
    EXPECT_EQ(o.value("Sender_Name").toString(), "Mikel Lindsaar");
    EXPECT_EQ(o.value("Recieve_Address").toString(), "raasdnil@gmail.com");
    EXPECT_EQ(o.value("Message_Subject").toString(), "testing");
    EXPECT_TRUE(o.contains("Account_Key"));
    const QJsonArray parts = o.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject().value("kind").toString(), "text");
    EXPECT_EQ(parts[1].toObject().value("kind").toString(), "attachment");
    EXPECT_EQ(parts[1].toObject().value("file_name").toString(), QStringLiteral("てすと.txt"));
    EXPECT_EQ(parts[1].toObject().value("content_type").toString(), "text/plain");
}

TEST(ReadCommand, PrintsFieldsUnderTheirNamesAndUsesTheUsersMailAccounts) {
    TemporaryHome home;
    const QString data = home.makePerUserFolder();
    writeAll(data + "korvessa.ini", QStringLiteral("[Condition]\r\nMailAccount2=自分 <raasdnil@gmail.com>\r\n").toUtf8());
    const CliRun run = runCli({"read", rubyMailSample("multi_charset/japanese_shift_jis.eml")});
    ASSERT_EQ(run.exitCode, 0);
    const QString text = QString::fromUtf8(run.out);
    EXPECT_TRUE(text.contains("`Message_ID`: <xxxxx@docomo.ne.jp>\n")) << run.out.toStdString();
    EXPECT_TRUE(text.contains("`Message_Date`: 2014/05/28 17:18:19\n"));
    EXPECT_TRUE(text.contains("`Recieve_Address`: unknown@example.com\n"));
    EXPECT_TRUE(text.contains("  text\ttext/plain\n"));

    const CliRun named = runCli({"read", rubyMailSample("multi_charset/japanese_iso_2022.eml")});
    EXPECT_TRUE(QString::fromUtf8(named.out).contains(QStringLiteral("`Recieve_Name`: みける\n")));
}

TEST(ReadCommand, WrongUsageAndMissingFilesFail) {
    TemporaryHome home;
    EXPECT_EQ(runCli({"read"}).exitCode, 2);
    EXPECT_EQ(runCli({"frobnicate"}).exitCode, 2);
    const CliRun missing = runCli({"read", "/nonexistent/x.eml"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_FALSE(missing.err.isEmpty());
}

TEST(ReadCommand, AFolderOrAFileThatIsNoMailFails) {
    TemporaryHome home;
    writeAll(home.path() + "/notes.eml", "just some words\nand more\n");
    const std::pair<QString, QByteArray> cases[] = {{home.path(), "is a folder"},
                                                    {home.path() + "/notes.eml", "is not a mail file"}};
    for (const auto& [path, reason] : cases) {
        const CliRun run = runCli({"read", path});
        EXPECT_EQ(run.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(ReadCommand, ANulAmongTheHeadersOfAFileCutsNothing) {
    TemporaryHome home;
    constexpr char kMail[] = "Message-ID: <ab\0cd@example.jp>\r\nSubject: x\r\n\r\nbody\0\r\n";
    writeAll(home.path() + "/nul.eml", QByteArray(kMail, sizeof kMail - 1));
    const CliRun run = runCli({"read", home.path() + "/nul.eml"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("`Message_ID`: <abcd@example.jp>\n")) << run.out.toStdString();
}

}  // namespace
