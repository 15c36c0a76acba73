// The same archive code against a Firebird server on 127.0.0.1:3050, which
// ./test.sh starts (scripts/test-services/firebird-server.sh).
#include "archive/ArchiveMessages.h"
#include "archive/MessageDeletion.h"
#include "archive/MessageFetch.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

class ServerArchive : public ::testing::Test {
protected:
    void SetUp() override {
        if (!serverAnswers())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050; start one with "
                            "scripts/test-services/firebird-server.sh start (./test.sh does)";
        // archive is a unique_ptr so that it is built only after the server check; a plain member
        // would be constructed before SetUp could skip.
        archive = std::make_unique<TestArchive>(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(archive->ready()) << archive->creationError().toStdString();
    }

    std::unique_ptr<TestArchive> archive;
    ScriptedDialogs dialogs;
};

TEST_F(ServerArchive, RegisterListFetchAndDeleteOverTcp) {
    TDm_Ldb& dm = archive->dataModule();
    ASSERT_TRUE(dm.isConnected()) << dm.lastError().toStdString();
    // When connected, the window title names the host and the database file. The unreachable case
    // below expects the plain title.
    EXPECT_EQ(dm.windowTitle(), QStringLiteral("Korvessa管理 -- 127.0.0.1:archive.fdb"));

    const QString source = writeMail(archive->folder(), "s.eml", "<srv@x>", "Wed, 01 May 2024 13:45:00 +0900", "サーバー");
    EXPECT_FALSE(registerAndReport(archive->db(), readForRegistration(source), dialogs).failed());
    EXPECT_EQ(dialogs.statusTexts.last(), archivetext::Registered);
    // Registering the same file again reports Updated, and the view still has one row.
    EXPECT_EQ(registerAndReport(archive->db(), readForRegistration(source), dialogs).outcome, RegistrationOutcome::Updated);
    EXPECT_EQ(archive->count("MAIL_VIEW"), 1);

    ArchiveTable& table = dm.FDTbl1();
    ASSERT_TRUE(table.tryOpen()) << table.lastError().toStdString();
    EXPECT_EQ(table.fieldAt(0, "MESSAGE_SUBJECT").toString(), QStringLiteral("サーバー"));
    // Fetching into a folder that does not exist fails. After the folder is created, the retry
    // writes the stored bytes back out.
    const std::optional<FetchedFile> fetched = FetchMsgDat(archive->db(), *table.keyAt(0), archive->folder() + "/work", dialogs);
    ASSERT_FALSE(fetched) << "the work folder does not exist yet";
    QDir().mkpath(archive->folder() + "/work");
    const std::optional<FetchedFile> again = FetchMsgDat(archive->db(), *table.keyAt(0), archive->folder() + "/work", dialogs);
    ASSERT_TRUE(again);
    EXPECT_EQ(readAll(again->path), readAll(source));

    QString error;
    int deleted = 0;
    // DeleteMsgDat reports through deleted how many messages it removed, here one.
    EXPECT_TRUE(DeleteMsgDat(archive->db(), *table.keyAt(0), &error, &deleted)) << error.toStdString();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(archive->count("MAIL_VIEW"), 0);
}

TEST_F(ServerArchive, CliImportAndListThroughTheServer) {
    const QString source = writeMail(archive->folder(), "c.eml", "<cli@x>", "Wed, 01 May 2024 13:45:00 +0900", "件名");
    // The test's own connection is closed before the CLI runs. Pointing XDG_CONFIG_HOME at the
    // test folder keeps the CLI's config lookup inside it.
    archive->dataModule().disconnect();
    QProcessEnvironment env;
    env.insert("XDG_CONFIG_HOME", archive->folder());
    const QStringList at{"--db", archive->path(), "--host", "127.0.0.1"};
    const CliRun imported = runCli(QStringList{"import", source} + at, {}, env);
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The list output has one tab-separated line per message: date, Message-ID, sender address,
    // subject.
    EXPECT_EQ(runCli(QStringList{"list"} + at, {}, env).out, "2024/05/01 13:45:00\t<cli@x>\ttaro@example.jp\t件名\n");
}

TEST_F(ServerArchive, UnreachableServerLeavesPlainTitleAndRegistrationFails) {
    TDm_Ldb& dm = archive->dataModule();
    // Nothing listens on this port: a server that is stopped.
    dm.open({QStringLiteral("127.0.0.1/3999"), archive->path()});
    EXPECT_FALSE(dm.isConnected());
    EXPECT_EQ(dm.windowTitle(), QStringLiteral("Korvessa管理"));
    bool DBUpdateEnabled = false;
    const QString source = writeMail(archive->folder(), "u.eml", "<u@x>", "Wed, 01 May 2024 13:45:00 +0900", "x");
    // Registration goes through the unconnected module's FD_Message(). It must fail with
    // IndexRowFailed and leave the command enabled for a retry.
    DBUpdateEnabled = registerAndReport(dm.FD_Message(), readForRegistration(source), dialogs).retryable();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(archivetext::IndexRowFailed));
    EXPECT_TRUE(DBUpdateEnabled);
}

}  // namespace
