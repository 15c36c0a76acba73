// korvessa-cli send, run as a user would: against the SMTP test server and
// as a dry run into a folder.
#include "tests/sender/delivery/ReceivedMailParser.h"
#include "tests/sender/delivery/SmtpTestServer.h"
#include "tests/support/CliRunner.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

// Each test gets a temporary home with a per-user data folder and a list of three entries: two
// named addresses and "nul", which is not an address. It also gets a template that uses the
// recipient and sender name placeholders.
class SendCli : public ::testing::Test {
protected:
    void SetUp() override {
        dataFolder_ = home_.makePerUserFolder();
        list_ = home_.path() + QStringLiteral("/list.txt");
        test::writeAll(list_, "\"山田 太郎\" <taro@example.com>\n\"不在\" <gone@example.com>\nnul\n");
        template_ = home_.path() + QStringLiteral("/template.txt");
        test::writeAll(template_, "[$ToName]様\n[$FrmName]です。");
    }
    // These arguments are shared by every run; each test appends where the messages go.
    QStringList sendArgs() const {
        return {QStringLiteral("send"),     QStringLiteral("--list"), list_,
                QStringLiteral("--template"), template_,              QStringLiteral("--subject"),
                QStringLiteral("ご案内"),   QStringLiteral("--from"), QStringLiteral("me@example.com"),
                QStringLiteral("--from-name"), QStringLiteral("送信者")};
    }

    test::TemporaryHome home_;
    QString dataFolder_;
    QString list_;
    QString template_;
};

TEST_F(SendCli, PrintsEachRecipientsOutcomeAndLogsTheRun) {
    test::SmtpServerMode mode;
    // The server refuses the second address, so that entry is expected as rejected with a 550
    // reply.
    mode.refused = {QStringLiteral("gone@example.com")};
    test::SmtpTestServer server(mode);
    ASSERT_TRUE(server.started());
    const test::CliRun run = test::runCli(sendArgs() << QStringLiteral("--host") << QStringLiteral("127.0.0.1")
                                                     << QStringLiteral("--port") << QString::number(server.port()));
    EXPECT_EQ(run.exitCode, 1);  // not everyone got the message
    // The output has one tab-separated line per list entry, in order and numbered from 1, followed
    // by a line for the copy to the sender.
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1\t送信済み\ttaro@example.com\t山田 太郎\t")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2\t拒否\tgone@example.com\t不在\t550")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("3\t未送信\tnul\t")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("控え\t送信済み\tme@example.com\t")));
    // The summary on standard error counts four messages, the copy included.
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("4 件中 2 件")));
    // Each run leaves exactly one result CSV in the data folder.
    EXPECT_EQ(QDir(dataFolder_).entryList({QStringLiteral("$SendResult_*.csv")}).size(), 1);
    // Only the first address and the copy reach the server.
    ASSERT_EQ(server.received().size(), 2u);
    // The placeholders in the received body are filled from the list name and from --from-name.
    EXPECT_EQ(test::parseReceived(server.received()[0].bytes).body, QStringLiteral("山田 太郎様\n送信者です。"));
}

TEST_F(SendCli, DryRunWritesTheMessagesAsFiles) {
    const QString out = home_.path() + QStringLiteral("/out");
    // With --dry-run no server is given, and the messages are written into the named folder.
    const test::CliRun run = test::runCli(sendArgs() << QStringLiteral("--dry-run") << out << QStringLiteral("--encoding")
                                                     << QStringLiteral("utf-8"));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();  // "nul" is not an address
    const QStringList files = QDir(out).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    // The files are numbered in order with four digits, from 0001 to 0003.
    ASSERT_EQ(files, QStringList({QStringLiteral("0001.eml"), QStringLiteral("0002.eml"), QStringLiteral("0003.eml")}));
    const test::ParsedMail first = test::parseReceived(test::readAll(out + QStringLiteral("/0001.eml")));
    EXPECT_EQ(first.to, QStringLiteral("taro@example.com"));
    EXPECT_EQ(first.subject, QStringLiteral("ご案内"));
    // --encoding utf-8 shows up as the UTF-8 charset of the text part.
    EXPECT_EQ(first.textCharset, QStringLiteral("UTF-8"));
}

TEST_F(SendCli, AWrongPortIsReportedOnceAndNothingIsSent) {
    test::SmtpTestServer server;
    ASSERT_TRUE(server.started());
    // 25a is not a number, so the run stops before sending; the started server only shows that
    // nothing arrives.
    const test::CliRun run = test::runCli(sendArgs() << QStringLiteral("--port") << QStringLiteral("25a"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    // The port error appears exactly once on standard error.
    EXPECT_EQ(QString::fromUtf8(run.err).count(QStringLiteral("SMTP Port")), 1) << run.err.toStdString();
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace korvessa
