// The database settings against the real embedded engine and the test server
// on 127.0.0.1:3050: reconnecting, the lock file, a wrong host or file, a
// file too new for this engine, the upgrade question, the services file and
// the connection check.
#include "app/Settings.h"
#include "app/SideFiles.h"
#include "archive/ArchiveCreation.h"
#include "archive/DatabaseFileFormat.h"
#include "archive/DatabaseSettings.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Rewrites the format in a closed file's header, as a newer engine would
// have written it.
void stampFormat(const QString& path, quint16 major, quint16 minor) {
    // The file is opened for read and write and written in place, so only two 16-bit fields
    // change, each stored low byte first; for major 13 and minor 1, bytes 18 and 19 become 0x0D
    // and 0x80, and bytes 64 and 65 become 0x01 and 0x00.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The major is written with its top bit set, and NewerFormatIsNamedWithItsVersion still reads
    // 13 back from the header, so the reader drops that bit.
    const quint16 flagged = quint16(major | 0x8000);
    const char majorBytes[2] = {char(flagged & 0xff), char(flagged >> 8)};
    const char minorBytes[2] = {char(minor & 0xff), char(minor >> 8)};
    ASSERT_TRUE(file.seek(18));
    ASSERT_EQ(file.write(majorBytes, 2), 2);
    ASSERT_TRUE(file.seek(64));
    ASSERT_EQ(file.write(minorBytes, 2), 2);
}

// The program as it runs on an embedded archive "first.fdb", with a second
// archive "second.fdb" in another folder to point the settings at.
class DbSettings : public ::testing::Test {
protected:
    // Members are built in declaration order: dir must come before first and second, whose
    // initializers take their paths from it.
    TemporaryHome home;
    QTemporaryDir dir;
    QString first = dir.filePath("one/first.fdb");
    QString second = dir.filePath("two/second.fdb");
    AppFolders folders;
    bool TerminateState = false;
    // Held by pointer because it can only be built in SetUp, after folders has been resolved and
    // both archives exist.
    std::unique_ptr<ArchiveStartup> archive;
    Settings settings;
    ScriptedDialogs dialogs;

    void SetUp() override {
        useJapaneseTime();
        home.makePerUserFolder();
        folders = AppFolders::resolve(home.programFolder(), "korvessa");
        QDir().mkpath(dir.filePath("one"));
        QDir().mkpath(dir.filePath("two"));
        QString error;
        // An empty host creates the archive on the embedded engine; both archives exist before
        // anything opens, so the tests can switch to second.
        ASSERT_TRUE(createArchive({QString(), first}, &error)) << error.toStdString();
        ASSERT_TRUE(createArchive({QString(), second}, &error)) << error.toStdString();
        // A file that exists but is no database, for the not_a_database case.
        writeAll(dir.filePath("two/notes.txt"), "not a database");
        settings.Ldb_Host1 = QString();
        settings.Ldb_Path1 = first;
        archive = std::make_unique<ArchiveStartup>(folders, TerminateState);
        // The lock is taken before the open, and the flag check below proves it held; the tests
        // then look for the Semafore file in "one".
        archive->takeLock(settings);
        archive->openArchive(settings);
        ASSERT_TRUE(archive->dataModule().isConnected()) << archive->dataModule().lastError().toStdString();
        ASSERT_TRUE(archive->Semafore_Flg());
    }
    TDm_Ldb& dm() { return archive->dataModule(); }
    // The lock file sits beside its archive under the fixed name Semafore, so a folder name is
    // enough to find it.
    QString semafore(const QString& folder) { return dir.filePath(folder + "/Semafore"); }
};

// A changed path on OK reconnects to the new file, moves the lock from one folder to the other,
// and stores the title "program -- file name" both on the module and in the app data folder.
TEST_F(DbSettings, OkMovesToTheNewArchiveAndItsLock) {
    TDBSetFrm form(*archive, settings, dialogs);
    EXPECT_EQ(form.pathField, first);
    form.pathField = second;
    form.BitBtn3Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_EQ(settings.Ldb_Path1, second);
    EXPECT_TRUE(dm().isConnected());
    EXPECT_EQ(dm().target().path, second);
    EXPECT_EQ(dm().windowTitle(), "Korvessa管理 -- second.fdb");
    EXPECT_EQ(readFormTitle(folders.MyAppDataPath), "Korvessa管理 -- second.fdb");
    EXPECT_FALSE(QFile::exists(semafore("one")));
    EXPECT_TRUE(QFile::exists(semafore("two")));
    EXPECT_TRUE(archive->Semafore_Flg());
}

TEST_F(DbSettings, OkUnchangedKeepsTheConnectionAndRetakesTheLock) {
    TDBSetFrm form(*archive, settings, dialogs);
    const QSqlDatabase before = dm().FD_Message();
    form.BitBtn3Click();
    EXPECT_TRUE(dm().isConnected());
    EXPECT_TRUE(archive->Semafore_Flg());
    EXPECT_TRUE(QFile::exists(semafore("one")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Each case names a target that cannot be opened; the label becomes the instance name.
struct BadTarget {
    const char* label;
    const char* host;
    const char* file;  // relative to the temporary folder
};

class DbSettingsBadTarget : public DbSettings, public ::testing::WithParamInterface<BadTarget> {};

// On a failed OK the new settings are kept but the connection stays closed, the title falls back
// to "Mail DB" and the old lock file is not removed.
TEST_P(DbSettingsBadTarget, OkReportsAndLeavesTheArchiveClosed) {
    const BadTarget& c = GetParam();
    TDBSetFrm form(*archive, settings, dialogs);
    form.hostField = QString::fromUtf8(c.host);
    form.pathField = dir.filePath(QString::fromUtf8(c.file));
    form.BitBtn3Click();
    EXPECT_EQ(dialogs.messages, QStringList{"Mail LDBに接続できません"});
    EXPECT_FALSE(dm().isConnected()) << "DBConnect is disabled";
    EXPECT_EQ(dm().windowTitle(), "Mail DB");
    EXPECT_EQ(settings.Ldb_Path1, form.pathField) << "the new settings stay";
    EXPECT_TRUE(QFile::exists(semafore("one"))) << "the lock file is not touched";
}

INSTANTIATE_TEST_SUITE_P(Archive, DbSettingsBadTarget,
                         ::testing::Values(BadTarget{"missing_file", "", "two/missing.fdb"},
                                           BadTarget{"not_a_database", "", "two/notes.txt"},
                                           BadTarget{"refused_port", "127.0.0.1/1", "two/second.fdb"}),
                         [](const auto& param) { return std::string(param.param.label); });

// Once second is stamped 13.1, the failure message names both versions: the file's 13.1 and the
// engine's 12.0.
TEST_F(DbSettings, NewerFormatIsNamedWithItsVersion) {
    stampFormat(second, 13, 1);
    EXPECT_EQ(readOdsFromHeader(second)->major, 13);
    EXPECT_EQ(readOdsFromHeader(second)->minor, 1);
    EXPECT_EQ(readOdsFromHeader(first)->major, kEngineOds.major) << "this engine writes its own format";
    TDBSetFrm form(*archive, settings, dialogs);
    form.pathField = second;
    form.BitBtn3Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0],
              "Mail LDBに接続できません\r\nこのDBファイルの形式 (ODS 13.1) は、このプログラムのFirebird (ODS 12.0) "
              "より新しいため開けません");
}

// The lock on second is taken by another holder before OK, so the dialog must roll back both the
// settings and its own field, and return to first with its lock.
TEST_F(DbSettings, ALockHeldElsewhereGivesTheSettingsBack) {
    SemaforeLock other;
    ASSERT_TRUE(other.acquire(second));
    TDBSetFrm form(*archive, settings, dialogs);
    form.pathField = second;
    form.BitBtn3Click();
    EXPECT_EQ(dialogs.messages, QStringList{"他のアクセスがあります、設定をもどします"});
    EXPECT_EQ(settings.Ldb_Path1, first);
    EXPECT_EQ(form.pathField, first);
    EXPECT_TRUE(archive->Semafore_Flg());
    EXPECT_TRUE(QFile::exists(semafore("one")));
    EXPECT_TRUE(dm().isConnected());
    EXPECT_EQ(dm().target().path, first) << "the program goes back to its own archive, not the one held";
    EXPECT_EQ(dm().windowTitle(), "Korvessa管理 -- first.fdb");
}

TEST_F(DbSettings, UpgradeIsAskedAndNoKeepsTheOldFormatOpen) {
    // Every connection now reports 13.0 whatever the file holds, which makes the OK path ask the
    // upgrade question.
    dm().readOdsVersion = [](const QSqlDatabase&) { return OdsVersion{13, 0}; };
    const QString tool = dir.filePath("gfix-stand-in");
    // The script appends its arguments and the ISC_PASSWORD it was given to "runs", so the test
    // sees whether the tool ran and how.
    writeAll(tool, QStringLiteral("#!/bin/sh\necho \"$@ [$ISC_PASSWORD]\" >> '%1'\n").arg(dir.filePath("runs")).toUtf8());
    // Read and execute for the owner are enough for the module to run it.
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    dm().upgradeTool = tool;

    TDBSetFrm form(*archive, settings, dialogs);
    form.pathField = second;
    // The scripted answer "no" is used by the one question: the archive stays open in its old
    // format and the tool never runs, so "runs" is never created.
    dialogs.yesNoAnswers = {false};
    form.BitBtn3Click();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text, "【データベース名】：\r\n" + second + "\r\nFirebird 5.0 バージョンに更新しますか?");
    EXPECT_TRUE(dialogs.questions[0].defaultYes);
    EXPECT_TRUE(dm().isConnected());
    EXPECT_FALSE(QFile::exists(dir.filePath("runs")));

    // A second dialog on the same archive and settings, this time answered "yes": the tool runs
    // once on first and the dialog reports completion.
    TDBSetFrm again(*archive, settings, dialogs);
    again.pathField = first;
    dialogs.yesNoAnswers = {true};
    again.BitBtn3Click();
    EXPECT_EQ(readAll(dir.filePath("runs")), ("-upgrade " + first + " -user sysdba [plovendra]\n").toUtf8());
    EXPECT_EQ(dialogs.messages, QStringList{"更新完了しました"});
    EXPECT_TRUE(dm().isConnected());
}

// Cancel reopens the archive the dialog was entered with and puts that path back in the field,
// even after a disconnect.
TEST_F(DbSettings, CancelReopensTheEntryArchiveOrSaysTheServerIsDown) {
    TDBSetFrm form(*archive, settings, dialogs);
    dm().disconnect();
    form.pathField = second;
    form.BitBtn2Click();
    EXPECT_EQ(form.pathField, first);
    EXPECT_TRUE(dm().isConnected());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // With the entry archive moved away, Cancel cannot reopen it and reports the server as down.
    QFile::rename(first, first + ".moved");
    dm().disconnect();
    TDBSetFrm gone(*archive, settings, dialogs);
    gone.BitBtn2Click();
    EXPECT_EQ(dialogs.messages, QStringList{"ＤＢサーバーに接続できません。ＤＢサーバーが停止している可能性があります"});
}

// A successful check saves the host and path and writes the title, yet closes the connection
// again; an empty path fails and clears both settings.
TEST_F(DbSettings, ConnectionCheckTriesAndClosesAgain) {
    EXPECT_TRUE(checkConnection(dm(), settings, QString(), second, dialogs));
    EXPECT_EQ(dialogs.messages.last(), "Data Base 接続OK!!");
    EXPECT_FALSE(dm().isConnected()) << "the check leaves the connection closed";
    EXPECT_EQ(settings.Ldb_Path1, second);
    EXPECT_EQ(readFormTitle(folders.MyAppDataPath), "Korvessa管理 -- second.fdb");

    EXPECT_FALSE(checkConnection(dm(), settings, QString(), QString(), dialogs));
    EXPECT_EQ(dialogs.messages.last(), "Data Base 接続NG!!");
    EXPECT_EQ(settings.Ldb_Host1, "");
    EXPECT_EQ(settings.Ldb_Path1, "");

    // The connection is closed before the header is rewritten, since stampFormat works on a closed
    // file.
    dm().disconnect();
    stampFormat(second, 14, 0);
    EXPECT_FALSE(checkConnection(dm(), settings, QString(), second, dialogs));
    EXPECT_EQ(dialogs.messages.last(),
              "Data Base 接続NG!!\r\nこのDBファイルの形式 (ODS 14.0) は、このプログラムのFirebird (ODS 12.0) "
              "より新しいため開けません");
}

// The same check over the test server: a missing file gives only the bare NG, and a stamped header
// adds the version to it.
TEST(DbSettingsServer, WrongFileAndNewerFormatOnTheServer) {
    if (!serverAnswers()) GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (./test.sh starts one)";
    TestArchive archive(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    Settings settings;
    ScriptedDialogs dialogs;
    TDm_Ldb& dm = archive.dataModule();
    EXPECT_TRUE(checkConnection(dm, settings, "127.0.0.1", archive.path(), dialogs));
    EXPECT_EQ(dialogs.messages.last(), "Data Base 接続OK!!");
    EXPECT_FALSE(checkConnection(dm, settings, "127.0.0.1", archive.folder() + "/missing.fdb", dialogs));
    EXPECT_EQ(dialogs.messages.last(), "Data Base 接続NG!!");

    stampFormat(archive.path(), 13, 0);
    EXPECT_FALSE(checkConnection(dm, settings, "127.0.0.1", archive.path(), dialogs));
    EXPECT_EQ(dialogs.messages.last(),
              "Data Base 接続NG!!\r\nこのDBファイルの形式 (ODS 13.0) は、このプログラムのFirebird (ODS 12.0) "
              "より新しいため開けません")
        << "the server's refusal is read for the version";
}

// The dialog of a program that runs on its embedded archive, pointed at the
// test server: the right archive, then a wrong host, a wrong file and a file
// too new for the engine.
TEST_F(DbSettings, OkOnTheServerNamesWhatWentWrong) {
    if (!serverAnswers()) GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (./test.sh starts one)";
    TestArchive served(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(served.ready()) << served.creationError().toStdString();
    // The served archive's own module closes its connection, so only the dialog's module is
    // attached to it.
    served.dataModule().disconnect();

    TDBSetFrm form(*archive, settings, dialogs);
    form.hostField = "127.0.0.1";
    form.pathField = served.path();
    form.BitBtn3Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_TRUE(dm().isConnected());
    // Over a server the title shows "host:file name" in place of the file name alone.
    EXPECT_EQ(dm().windowTitle(), "Korvessa管理 -- 127.0.0.1:archive.fdb");

    struct Wrong {
        QString host;
        QString path;
        QString message;
    };
    const QString tooNew = "Mail LDBに接続できません\r\nこのDBファイルの形式 (ODS 13.0) は、このプログラムのFirebird "
                           "(ODS 12.0) より新しいため開けません";
    // Each case is a wrong host, a missing file, or second read through the server after its
    // header is stamped 13.0; only the last case adds the version to the message.
    const Wrong cases[] = {
        {"127.0.0.2", served.path(), "Mail LDBに接続できません"},  // nothing listens there
        {"127.0.0.1", served.folder() + "/missing.fdb", "Mail LDBに接続できません"},
        {"127.0.0.1", second, tooNew},
    };
    dm().disconnect();
    stampFormat(second, 13, 0);
    for (const Wrong& c : cases) {
        // Messages are cleared so that each case checks only its own message.
        dialogs.messages.clear();
        TDBSetFrm wrong(*archive, settings, dialogs);
        wrong.hostField = c.host;
        wrong.pathField = c.path;
        wrong.BitBtn3Click();
        EXPECT_EQ(dialogs.messages, QStringList{c.message}) << c.host.toStdString() << " " << c.path.toStdString();
        EXPECT_FALSE(dm().isConnected());
        EXPECT_EQ(dm().windowTitle(), "Mail DB");
        EXPECT_EQ(settings.Ldb_Host1, c.host) << "the new settings stay";
    }
}

// Until the service line exists the dialog shows the register button; a click appends the line
// once and hides the button; a lookup in another letter case still counts; a file that cannot be
// written keeps the button and asks for admin mode.
TEST(ServicesFile, RegistersOnceAndCountsAnyLetterCase) {
    QTemporaryDir dir;
    const QString path = dir.filePath("services");
    writeAll(path, "ssh             22/tcp\nsmtp            25/tcp");
    ScriptedDialogs dialogs;
    bool TerminateState = false;
    TemporaryHome home;
    AppFolders folders = AppFolders::resolve(home.programFolder(), "korvessa");
    ArchiveStartup archive(folders, TerminateState);
    Settings settings;
    TDBSetFrm form(archive, settings, dialogs, ServicesFile(path));
    ServiceStatus status = form.FormShow();
    EXPECT_EQ(status.text, "登録ボタンをクリックしてください");
    EXPECT_TRUE(status.registerVisible);
    status = form.Button1Click();
    EXPECT_EQ(status.text, "gds_db(3050) 登録済み");
    EXPECT_FALSE(status.registerVisible);
    // The second click adds nothing: the file below holds a single service line.
    form.Button1Click();
    // A newline is added after the last line, which had none, before the new entry.
    EXPECT_EQ(readAll(path), "ssh             22/tcp\nsmtp            25/tcp\n"
                             "gds_db           3050/tcp                           #Borland InterBase Server\n");
    EXPECT_EQ(form.FormShow().text, "gds_db(3050) 登録されています");

    writeAll(path, "GDS_DB 3050/tcp\n");
    // An upper-case "GDS_DB" line already counts as registered, and showing it raises no message.
    EXPECT_FALSE(TDBSetFrm(archive, settings, dialogs, ServicesFile(path)).FormShow().registerVisible);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // /proc refuses writes even to root, as /etc/services refuses a user.
    TDBSetFrm locked(archive, settings, dialogs, ServicesFile("/proc/version"));
    EXPECT_TRUE(locked.Button1Click().registerVisible);
    EXPECT_EQ(dialogs.messages, QStringList{"この操作はプログラムを管理モードで起動後実行してください"});
}

}  // namespace
