// korvessa-cli backup over real files: the names it gives, what it prints,
// and what it refuses.
#include "app/SideFiles.h"
#include "archive/ArchiveCreation.h"
#include "archive/DatabaseFileFormat.h"
#include "archive/EmbeddedLock.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Fixture: a temporary home, whose per-user folder some tests fill with settings, and a source
// folder with one file that has the .fdb extension and one that has none.
class BackupCommand : public ::testing::Test {
protected:
    TemporaryHome home;
    QTemporaryDir dir;
    // Built from dir during construction, so it depends on dir being declared first; moving the
    // member above dir would read a folder that does not exist yet.
    QString to = dir.filePath("backup");

    void SetUp() override {
        // Each test copies into an existing, empty target folder unless it deliberately names a
        // missing one.
        QDir().mkpath(to);
        writeAll(dir.filePath("main.fdb"), "main");
        writeAll(dir.filePath("data"), "data");
    }
};

TEST_F(BackupCommand, CopiesUnderTheNamingRuleAndPrintsEachCopy) {
    // With --header, --footer, a fixed --date and "-" as delimiter, each name becomes mark, base
    // name and date joined by "-", with the extension moved after the date. data has no extension,
    // so its copy gets no trailing dot.
    const CliRun run = runCli({"backup", dir.filePath("main.fdb"), dir.filePath("data"), "--to", to, "--mark",
                               "【完了】", "--header", "--footer", "--date", "20260307", "--delimiter", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One line is printed per copy, in argument order: the source path, an arrow and the target
    // path.
    EXPECT_EQ(QString::fromUtf8(run.out), dir.filePath("main.fdb") + " → " + to + "/【完了】-main-20260307.fdb\n"
                                              + dir.filePath("data") + " → " + to + "/【完了】-data-20260307\n");
    EXPECT_EQ(readAll(to + "/【完了】-main-20260307.fdb"), "main");

    // Running the same command after the source changes must exit 1, print nothing to stdout and
    // leave the earlier copy byte for byte.
    writeAll(dir.filePath("main.fdb"), "changed");
    const CliRun again = runCli({"backup", dir.filePath("main.fdb"), "--to", to, "--mark", "【完了】", "--header",
                                 "--footer", "--date", "20260307", "--delimiter", "-"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.out.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(again.err).contains("the backup exists; not replaced")) << again.err.toStdString();
    EXPECT_EQ(readAll(to + "/【完了】-main-20260307.fdb"), "main") << "a backup is never replaced unasked";
}

TEST_F(BackupCommand, DefaultMarkIsTheWindowsCurrentOneAndMarkedNamesStay) {
    // Without --mark, the copy here takes the first of the two lines in this side file as its
    // mark.
    const QString data = home.makePerUserFolder();
    ASSERT_TRUE(writeUtf8Lines(data + sidefile::RankNames, {"【保護】", "【完了】"}));
    writeAll(dir.filePath("【保護】old.fdb"), "old");
    // "--delimiter none" joins mark and name with nothing between them, and without --footer no
    // date is added. The second file already begins with the mark, so it is refused.
    const CliRun run = runCli({"backup", dir.filePath("main.fdb"), dir.filePath("【保護】old.fdb"), "--to", to,
                               "--header", "--delimiter", "none"});
    // One refusal is enough for exit 1 even though the other file was copied.
    EXPECT_EQ(run.exitCode, 1) << "one file was not copied";
    EXPECT_EQ(QString::fromUtf8(run.out), dir.filePath("main.fdb") + " → " + to + "/【保護】main.fdb\n");
    EXPECT_TRUE(QString::fromUtf8(run.err).contains("its name begins with the mark")) << run.err.toStdString();
    EXPECT_EQ(QDir(to).entryList(QDir::Files), QStringList{"【保護】main.fdb"});
}

// One wrong use: label names the generated test, extra is appended to a base command that lacks
// only those options, and problem is text that stderr must contain.
struct WrongUse {
    const char* label;
    QStringList extra;
    const char* problem;
};

// Reuses the fixture so every wrong use runs against the same source files and empty target.
class BackupCommandWrongUse : public BackupCommand, public ::testing::WithParamInterface<WrongUse> {};

TEST_P(BackupCommandWrongUse, IsRefusedWithTheReason) {
    QStringList args{"backup", dir.filePath("main.fdb"), "--to", to};
    args += GetParam().extra;
    const CliRun run = runCli(args);
    // Usage errors end with 2, unlike failed copies, which end with 1, and they copy nothing.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(GetParam().problem)) << run.err.toStdString();
    EXPECT_TRUE(QDir(to).isEmpty());
}

// The three cases are: no mark at all, a date written with dashes instead of yyyymmdd, and a
// delimiter the command does not accept. The lambda names each test after its label.
INSTANTIATE_TEST_SUITE_P(Cli, BackupCommandWrongUse,
                         ::testing::Values(WrongUse{"no_mark", {}, "give --mark"},
                                           WrongUse{"bad_date", {"--mark", "X", "--date", "2026-03-07"}, "yyyymmdd"},
                                           WrongUse{"bad_delimiter", {"--mark", "X", "--delimiter", "+"}, "--delimiter"}),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(BackupCommand, MissingFileAndFolderAreReported) {
    // A missing source and a missing target folder. Without --delimiter, the mark and the name are
    // joined by "_", as X_main.fdb shows.
    const CliRun run = runCli({"backup", dir.filePath("gone.fdb"), dir.filePath("main.fdb"), "--to",
                               dir.filePath("no/such"), "--mark", "X", "--header"});
    EXPECT_EQ(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    EXPECT_TRUE(err.contains(dir.filePath("gone.fdb") + ": no such file")) << err.toStdString();
    EXPECT_TRUE(err.contains("1件のファイルをバックアップできませんでした")) << err.toStdString();
    // Even when the copy fails, the error output names the target path it would have used.
    EXPECT_TRUE(err.contains(dir.filePath("main.fdb") + " → " + dir.filePath("no/such") + "/X_main.fdb"));
}

TEST_F(BackupCommand, AnArchiveTheWindowHasOpenIsNotCopiedFromOutside) {
    const QString archive = dir.filePath("held/archive.fdb");
    QDir().mkpath(dir.filePath("held"));
    QString error;
    // An empty server string makes the archive a local file.
    ASSERT_TRUE(createArchive({QString(), archive}, &error)) << error.toStdString();
    const QStringList args{"backup", archive, "--to", to, "--mark", "【控】", "--header"};
    {
        // While this lock is held the command refuses the archive and copies nothing. Leaving the
        // scope releases the lock, so the same arguments then succeed.
        SemaforeLock window;
        ASSERT_TRUE(window.acquire(archive));
        const CliRun refused = runCli(args);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(refused.err).contains("the program's window has this archive open"))
            << refused.err.toStdString();
        EXPECT_TRUE(QDir(to).isEmpty());
    }
    const CliRun run = runCli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // An empty result from checkDatabaseFile means the copy is a readable database file.
    EXPECT_EQ(checkDatabaseFile(to + "/【控】_archive.fdb"), QString());
}

// The program's settings name an archive on the test server: the command
// copies its file under the server's backup lock, and the copy opens as a
// normal database.
TEST_F(BackupCommand, TheServersArchiveIsCopiedUnderItsBackupLock) {
    if (!serverAnswers()) GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (./test.sh starts one)";
    const QString archive = dir.filePath("served.fdb");
    QString error;
    ASSERT_TRUE(createArchive({"127.0.0.1", archive}, &error)) << error.toStdString();
    const QString data = home.makePerUserFolder();
    // The settings file names the server and this archive's path, which is how the command tells
    // that the archive is served.
    writeAll(data + "korvessa.ini", ("[MailDB]\r\nServer=127.0.0.1\r\nDBPath=" + archive + "\r\n").toUtf8());
    const CliRun run = runCli({"backup", archive, "--to", to, "--mark", "【控】", "--header"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(checkDatabaseFile(to + "/【控】_served.fdb"), QString()) << "not a copy still marked as locked";
    // No .delta file is left beside the archive once the copy is done.
    EXPECT_FALSE(QFile::exists(archive + ".delta"));

    // Named through a port nothing listens on, the server cannot be locked:
    // the file is not copied raw.
    writeAll(data + "korvessa.ini", ("[MailDB]\r\nServer=127.0.0.1/1\r\nDBPath=" + archive + "\r\n").toUtf8());
    const CliRun unlocked = runCli({"backup", archive, "--to", to, "--mark", "【副】", "--header"});
    EXPECT_EQ(unlocked.exitCode, 1);
    // When the lock fails, the command exits 1 with its message and writes no file under the
    // second mark.
    EXPECT_TRUE(QString::fromUtf8(unlocked.err).contains("バックアップ・ロックを掛けられないため")) << unlocked.err.toStdString();
    EXPECT_FALSE(QFile::exists(to + "/【副】_served.fdb"));
}

}  // namespace
