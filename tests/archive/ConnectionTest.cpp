// Opening the archive: the host rule, the title and its file, the format
// check with the upgrade run, the engine lock folder and the "Semafore" file.
#include "app/Settings.h"
#include "app/SideFiles.h"
#include "archive/ArchiveCreation.h"
#include "archive/ArchiveStartup.h"
#include "archive/EmbeddedLock.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

struct HostCase {
    const char* host;
    const char* path;
    bool embedded;
    const char* title;
};

class HostRule : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostRule, ChoosesEngineAndTitle) {
    const HostCase& c = GetParam();
    const ConnectionTarget target{QString::fromUtf8(c.host), QString::fromUtf8(c.path)};
    EXPECT_EQ(target.isEmbedded(), c.embedded);
    EXPECT_EQ(target.server().isEmpty(), c.embedded);
    EXPECT_EQ(target.windowTitle(), QString::fromUtf8(c.title));
}

INSTANTIATE_TEST_SUITE_P(
    Archive, HostRule,
    ::testing::Values(HostCase{"", "/data/mail.fdb", true, "Korvessa管理 -- mail.fdb"},
                      HostCase{"localhost", "/data/mail.fdb", true, "Korvessa管理 -- mail.fdb"},
                      HostCase{"LocalHost", "/data/mail.fdb", true, "Korvessa管理 -- mail.fdb"},
                      HostCase{"srv01", "D:\\data\\mail.fdb", false, "Korvessa管理 -- srv01:mail.fdb"},
                      HostCase{"127.0.0.1", "/srv/アーカイブ.fdb", false, "Korvessa管理 -- 127.0.0.1:アーカイブ.fdb"}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(ArchiveSchema, CreatesTablesViewAndKeysThatRefuseDuplicates) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    ASSERT_TRUE(archive.dataModule().isConnected()) << archive.dataModule().lastError().toStdString();
    EXPECT_EQ(archive.count("Message_IdxTbl"), 0);
    EXPECT_EQ(archive.count("Message_DatTBL"), 0);
    EXPECT_EQ(archive.count("MAIL_VIEW"), 0);
    QSqlQuery q(archive.db());
    const QString insert = QStringLiteral("insert into Message_DatTBL (Message_ID, Message_Date) values ('<k>', '2024-05-01 13:45:00')");
    ASSERT_TRUE(q.exec(insert));
    // A second insert of the same key is refused with engine code -803, a unique key violation.
    EXPECT_FALSE(q.exec(insert));
    EXPECT_EQ(q.lastError().nativeErrorCode(), "-803");
    // Characters outside the basic plane survive the UTF8 columns.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into Message_IdxTbl (Message_ID, Message_Date, Message_Subject) "
                                      "values ('<k>', '2024-05-01 13:45:00', '𠮷野家😀')")));
    ASSERT_TRUE(q.exec(QStringLiteral("select MESSAGE_SUBJECT, MESSAGE_FILENAME from MAIL_VIEW")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("𠮷野家😀"));
    // The file name is null because the raw row was inserted without one.
    EXPECT_TRUE(q.value(1).isNull());
    QString error;
    // Creating over the file this archive already opened must fail.
    EXPECT_FALSE(createArchive(archive.target(), &error)) << "an existing archive is never overwritten";
}

TEST(DataModule, WrongPathLeavesPlainTitleAndNoConnection) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready());
    TDm_Ldb& dm = archive.dataModule();
    EXPECT_EQ(dm.windowTitle(), QStringLiteral("Korvessa管理 -- archive.fdb"));
    // The title is also written to a file in the data folder, and readFormTitle reads it back.
    EXPECT_EQ(readFormTitle(archive.folders().MyAppDataPath), dm.windowTitle());
    EXPECT_TRUE(dm.DBConnectEnabled());
    dm.open({QStringLiteral("LocalHost"), archive.path()});
    EXPECT_TRUE(dm.isConnected()) << "LocalHost in any case is the embedded engine";
    EXPECT_EQ(dm.windowTitle(), QStringLiteral("Korvessa管理 -- archive.fdb"));

    // open does not create a missing file: the title falls back to the bare program name,
    // DBConnectEnabled turns false and an error is kept.
    dm.open({QString(), archive.folder() + QStringLiteral("/missing.fdb")});
    EXPECT_EQ(dm.windowTitle(), QStringLiteral("Korvessa管理"));
    EXPECT_EQ(readFormTitle(archive.folders().MyAppDataPath), QStringLiteral("Korvessa管理"));
    EXPECT_FALSE(dm.DBConnectEnabled());
    EXPECT_FALSE(dm.lastError().isEmpty());
    EXPECT_FALSE(QFile::exists(archive.folder() + QStringLiteral("/missing.fdb")));
}

// A stand-in for the upgrade tool that notes its arguments and the password
// it finds in its environment.
QString writeUpgradeStandIn(const QString& folder) {
    const QString tool = folder + QStringLiteral("/gfix-stand-in");
    // The script appends its arguments and the ISC_PASSWORD it finds in its environment to
    // upgrade-runs, so the test sees both how it was called and where the password came from.
    writeAll(tool, QStringLiteral("#!/bin/sh\necho \"$@ [$ISC_PASSWORD]\" >> '%1/upgrade-runs'\n").arg(folder).toUtf8());
    // Only the owner execute bit is set, which is enough for the data module to run the script.
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return tool;
}

struct FormatCase {
    int major;
    int minor;
    bool upgraded;
};

class FormatCheck : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCheck, UpgradesOnlyFormat13_0ThenOpens) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready());
    TDm_Ldb& dm = archive.dataModule();
    dm.upgradeTool = writeUpgradeStandIn(archive.folder());
    const FormatCase c = GetParam();
    int checks = 0;
    // readOdsVersion is replaced to report the case's version while it still checks through the
    // monitoring query that the real file is format 12. checks confirms it is consulted exactly
    // once per open.
    dm.readOdsVersion = [&](const QSqlDatabase& db) {
        ++checks;
        EXPECT_EQ(readMonDatabase(db)->major, 12) << "this engine writes format 12";
        return OdsVersion{c.major, c.minor};
    };
    dm.open(archive.target());
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(dm.isConnected());
    EXPECT_EQ(dm.windowTitle(), QStringLiteral("Korvessa管理 -- archive.fdb"));
    const QString runs = archive.folder() + QStringLiteral("/upgrade-runs");
    // Only 13.0 runs the upgrade, with the path and user as arguments. The other versions leave no
    // upgrade-runs file behind.
    if (c.upgraded)
        EXPECT_EQ(readAll(runs), QStringLiteral("-upgrade %1 -user sysdba [plovendra]\n").arg(archive.path()).toUtf8())
            << "the password travels in the environment, never on the command line";
    else
        EXPECT_FALSE(QFile::exists(runs));
}

INSTANTIATE_TEST_SUITE_P(Archive, FormatCheck,
                         ::testing::Values(FormatCase{13, 0, true}, FormatCase{13, 1, false}, FormatCase{12, 0, false}),
                         [](const auto& param) {
                             // The cases are named after the format, for example ods13_0.
                             return "ods" + std::to_string(param.param.major) + "_" + std::to_string(param.param.minor);
                         });

TEST(DataModule, MissingUpgradeToolCountsAsFailedOpen) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready());
    TDm_Ldb& dm = archive.dataModule();
    // A missing upgrade tool with format 13.0 makes the upgrade fail, which must leave the module
    // disconnected and the title bare.
    dm.upgradeTool = archive.folder() + QStringLiteral("/no-such-gfix");
    dm.readOdsVersion = [](const QSqlDatabase&) { return OdsVersion{13, 0}; };
    dm.open(archive.target());
    EXPECT_FALSE(dm.isConnected());
    EXPECT_EQ(dm.windowTitle(), QStringLiteral("Korvessa管理"));
}

TEST(DefaultArchive, FreshMachineGetsAnEmbeddedArchiveInTheDataFolder) {
    TemporaryHome home;
    const QString dataFolder = home.makePerUserFolder();
    const AppFolders folders = AppFolders::resolve(home.programFolder(), QStringLiteral("korvessa"));
    Settings settings;  // nothing read: no path, host "localhost"
    QString error;
    ASSERT_TRUE(useDefaultArchiveWhenUnset(settings, folders, &error)) << error.toStdString();
    // The returned data folder ends with a separator, so the file name is appended directly.
    EXPECT_EQ(settings.Ldb_Path1, dataFolder + QStringLiteral("archive.fdb"));
    ASSERT_TRUE(QFile::exists(settings.Ldb_Path1));
    bool terminate = false;
    TDm_Ldb dm(folders, terminate);
    dm.open({settings.Ldb_Host1, settings.Ldb_Path1});
    EXPECT_TRUE(dm.isConnected()) << dm.lastError().toStdString();
    // The new archive must hold the program's tables, not just open, which tryOpen on the first
    // table checks.
    EXPECT_TRUE(dm.FDTbl1().tryOpen());

    // A named archive is left alone, even when it is missing.
    Settings named;
    named.Ldb_Path1 = home.path() + QStringLiteral("/elsewhere.fdb");
    ASSERT_TRUE(useDefaultArchiveWhenUnset(named, folders, &error));
    EXPECT_EQ(named.Ldb_Path1, home.path() + QStringLiteral("/elsewhere.fdb"));
    // A path that is already set is kept even when its file is missing, and no file is made for
    // it.
    EXPECT_FALSE(QFile::exists(named.Ldb_Path1));
}

TEST(EngineLock, ASecondProcessCannotOpenAnOpenEmbeddedFile) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready());
    ASSERT_TRUE(archive.dataModule().FDTbl1().tryOpen());
    // Whether the other process shares this lock folder or has its own, the
    // engine refuses it while this process holds the file.
    for (const QString& lockFolder : {QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK")),
                                      archive.folder() + QStringLiteral("/other-lock")}) {
        QDir().mkpath(lockFolder);
        QProcessEnvironment env;
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), archive.folder());
        const CliRun run = runCli({"list", "--db", archive.path(), "--host", ""}, {}, env);
        EXPECT_NE(run.exitCode, 0) << lockFolder.toStdString();
        EXPECT_TRUE(run.err.contains("cannot open the archive")) << run.err.toStdString();
    }
    // disconnect releases the file, so a new process can then open it.
    archive.dataModule().disconnect();
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), archive.folder());
    EXPECT_EQ(runCli({"list", "--db", archive.path(), "--host", ""}, {}, env).exitCode, 0)
        << "once this process lets go, the other opens it";
}

TEST(EngineLock, LockFolderIsTheUsersOwn) {
    ScopedEnv unset("FIREBIRD_LOCK", QByteArray());
    // With the variable removed, useOwnEngineLockFolder has to choose a folder and set
    // FIREBIRD_LOCK itself.
    qunsetenv("FIREBIRD_LOCK");
    useOwnEngineLockFolder();
    const QString folder = QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK"));
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).ownerId(), getuid());
    // Others may neither read nor write in the folder.
    EXPECT_EQ(QFile::permissions(folder) & (QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
}

TEST(Semafore, OneHolderAtATimeAndOnlyTheHolderDeletesIt) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready());
    // The Semafore file is made in the archive's folder.
    const QString lockFile = archive.folder() + QStringLiteral("/Semafore");
    SemaforeLock first;
    SemaforeLock second;
    EXPECT_TRUE(first.acquire(archive.path()));
    EXPECT_TRUE(QFile::exists(lockFile));
    EXPECT_FALSE(second.acquire(archive.path())) << "held by another";
    second.release();
    EXPECT_TRUE(QFile::exists(lockFile)) << "a lock that was not ours is not deleted";
    first.release();
    EXPECT_FALSE(QFile::exists(lockFile));
    EXPECT_TRUE(second.acquire(archive.path()));
    // acquire fails for an archive file that does not exist, even though its folder does.
    EXPECT_FALSE(SemaforeLock().acquire(archive.folder() + QStringLiteral("/missing.fdb")));
}

}  // namespace

namespace {

TEST(ArchiveStartup, FreshStartOpensTheDefaultAndOnlyAnEmptyHostTakesTheLock) {
    TemporaryHome home;
    const QString dataFolder = home.makePerUserFolder();
    bool terminate = false;
    {
        ArchiveStartup start(AppFolders::resolve(home.programFolder(), "korvessa"), terminate);
        Settings settings;  // a fresh machine: host "localhost", no path
        // With the host localhost, takeLock neither marks the archive embedded nor makes a
        // Semafore file.
        start.takeLock(settings);
        EXPECT_FALSE(start.emb_Flg());
        EXPECT_FALSE(start.Semafore_Flg());
        // Made when the data module opens it, after the window is shown.
        EXPECT_FALSE(QFile::exists(dataFolder + "archive.fdb"));
        start.openArchive(settings);
        EXPECT_TRUE(QFile::exists(dataFolder + "archive.fdb"));
        EXPECT_EQ(start.dataModule().windowTitle(), "Korvessa管理 -- archive.fdb");
        EXPECT_EQ(readFormTitle(dataFolder), "Korvessa管理 -- archive.fdb");
        EXPECT_TRUE(start.dataModule().FDTbl1().tryOpen());
    }
    ArchiveStartup start(AppFolders::resolve(home.programFolder(), "korvessa"), terminate);
    Settings settings;
    // An empty host is what makes takeLock treat the archive as embedded and create Semafore
    // beside it.
    settings.Ldb_Host1.clear();
    start.takeLock(settings);
    EXPECT_TRUE(start.emb_Flg());
    EXPECT_TRUE(start.Semafore_Flg());
    EXPECT_TRUE(QFile::exists(dataFolder + "Semafore"));
    start.releaseLock();
    // releaseLock deletes the Semafore file that this start created.
    EXPECT_FALSE(QFile::exists(dataFolder + "Semafore"));
}

}  // namespace
