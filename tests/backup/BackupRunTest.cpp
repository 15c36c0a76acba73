// The copy run over real files in temporary folders, answered by scripted
// dialogs, the copy of the embedded archive this process holds open, and the
// copy of an archive that the test server on 127.0.0.1:3050 serves.
#include "backup/ArchiveInUse.h"
#include "backup/BackupRun.h"
#include "backup/FileCopy.h"
#include "backup/ServerBackupLock.h"
#include "archive/DatabaseFileFormat.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QHostInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// The day every run names with, so footers read 20260307.
const QDate kDay(2026, 3, 7);

// Each test gets fresh source and backup folders, a selection, and scripted dialogs that record
// questions, messages and status texts and answer from yesNoAnswers in order. runBackup moves each
// copied name from before to after and leaves the rest in before.
class Run : public ::testing::Test {
protected:
    QTemporaryDir source;
    QTemporaryDir backup;
    ScriptedDialogs dialogs;
    FileSelection selection;
    // Built from the source and backup paths, so it must stay declared below them, since members
    // start in declaration order; the default naming puts the mark and an underscore in front and
    // the day behind.
    BackupRunInput input{source.path(), backup.path(), {QStringLiteral("【完了】"), "_", true, true, kDay}};

    // Each file holds the given bytes followed by its own name, so a copy shows its source, "db
    // bytesmain.fdb" for main.fdb. A failed assertion here ends only this helper, not the calling
    // test.
    void choose(const QStringList& names, const QByteArray& contents = "db bytes") {
        QStringList paths;
        for (const QString& n : names) {
            writeAll(source.filePath(n), contents + n.toUtf8());
            paths << source.filePath(n);
        }
        selection.selectAll(paths, dialogs);
        ASSERT_EQ(selection.before(), names);
    }
    // Hidden and system entries are listed too, so a temporary file left by a copy would show up.
    QStringList backupFolder() const {
        return QDir(backup.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

// Of three names, main.fdb is copied under its new name; the already marked one is skipped, and
// data, removed after it was chosen, is counted in the 3 but gets no status text. Both uncopied
// names stay in before.
TEST_F(Run, CopiesUnderTheNewNamesAndCountsEveryName) {
    choose({"main.fdb", "【完了】_old.fdb", "data"});
    QFile::remove(source.filePath("data"));  // vanished after it was chosen
    runBackup(selection, input, dialogs, nullptr);
    EXPECT_EQ(selection.after(), QStringList{"【完了】_main_20260307.fdb"});
    EXPECT_EQ(selection.before(), (QStringList{"【完了】_old.fdb", "data"}));
    EXPECT_EQ(backupFolder(), QStringList{"【完了】_main_20260307.fdb"}) << "no temporary file stays behind";
    EXPECT_EQ(readAll(backup.filePath("【完了】_main_20260307.fdb")), "db bytesmain.fdb");
    EXPECT_EQ(dialogs.statusTexts, (QStringList{"【1/3件】　処理しました", "【2/3件】　処理しました"}))
        << "a vanished source gets no status text";
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// With an empty mark nothing is copied, yet each name is still counted through to 2/2.
TEST_F(Run, EmptyMarkCopiesNothing) {
    input.naming = {QString(), "_", false, false, kDay};
    choose({"a.fdb", "b.fdb"});
    runBackup(selection, input, dialogs, nullptr);
    EXPECT_EQ(selection.before().size(), 2);
    EXPECT_TRUE(selection.after().isEmpty());
    EXPECT_TRUE(backupFolder().isEmpty());
    EXPECT_EQ(dialogs.statusTexts.last(), "【2/2件】　処理しました");
}

// With header and footer off each target keeps the source's name and both already exist. The first
// question is answered no, keeping the old a.fdb and leaving a in before; the second yes,
// replacing b.fdb and moving b to after.
TEST_F(Run, AnExistingTargetIsReplacedOnlyOnYes) {
    input.naming = {QStringLiteral("X"), "_", false, false, kDay};
    choose({"a.fdb", "b.fdb"}, "new ");
    writeAll(backup.filePath("a.fdb"), "old a");
    writeAll(backup.filePath("b.fdb"), "old b");
    dialogs.yesNoAnswers = {false, true};
    runBackup(selection, input, dialogs, nullptr);
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[0].text, "同一ファイルが存在します、上書きしますか？");
    EXPECT_EQ(readAll(backup.filePath("a.fdb")), "old a");
    EXPECT_EQ(readAll(backup.filePath("b.fdb")), "new b.fdb");
    EXPECT_EQ(selection.before(), QStringList{"a.fdb"});
    EXPECT_EQ(selection.after(), QStringList{"b.fdb"});
    EXPECT_EQ(backupFolder().size(), 2);
}

// The existing target is made read-only; a yes to the one question still leaves it unchanged, and
// one message names the source path with the read-only reason.
TEST_F(Run, AReadOnlyBackupIsKeptEvenOnYes) {
    input.naming = {QStringLiteral("X"), "_", false, false, kDay};
    choose({"a.fdb"}, "new ");
    writeAll(backup.filePath("a.fdb"), "kept");
    QFile::setPermissions(backup.filePath("a.fdb"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    dialogs.yesNoAnswers = {true};
    runBackup(selection, input, dialogs, nullptr);
    EXPECT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(readAll(backup.filePath("a.fdb")), "kept");
    EXPECT_EQ(selection.before(), QStringList{"a.fdb"});
    EXPECT_TRUE(selection.after().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(source.filePath("a.fdb")));
    EXPECT_TRUE(dialogs.messages[0].contains("読み取り専用のファイルです")) << dialogs.messages[0].toStdString();
    EXPECT_EQ(backupFolder(), QStringList{"a.fdb"}) << "no temporary file stays behind";
}

// A folder this process cannot write to: its mode says so, and for root, who
// ignores the mode, the file system's immutable mark as well.
class ReadOnlyFolder {
public:
    // Write permission is dropped first; only when the folder still takes a file, as it does for
    // root, is the immutable mark tried, and whether it held is kept so the destructor undoes just
    // that.
    explicit ReadOnlyFolder(QString path) : path_(std::move(path)) {
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (writable()) immutable_ = QProcess::execute("chattr", {"+i", path_}) == 0;
    }
    // The immutable mark has to go before the mode is restored, since an immutable folder's mode
    // cannot be changed; restoring write permission lets the temporary folder be removed
    // afterwards.
    ~ReadOnlyFolder() {
        if (immutable_) QProcess::execute("chattr", {"-i", path_});
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Tests the folder by creating the probe file, removing it at once when that worked.
    bool writable() const {
        QFile probe(path_ + "/.probe");
        const bool ok = probe.open(QIODevice::WriteOnly);
        if (ok) probe.remove();
        return ok;
    }

private:
    QString path_;
    bool immutable_ = false;
};

// Skipped where neither step makes the folder read-only. Both copies fail, the run still counts to
// 2/2, and a single message sums up the failures and names the target path.
TEST_F(Run, AReadOnlyBackupFolderFailsEveryCopyAndSaysWhy) {
    input.naming = {QStringLiteral("X"), "_", false, false, kDay};
    choose({"a.fdb", "b.fdb"});
    const ReadOnlyFolder readOnly(backup.path());
    if (readOnly.writable()) GTEST_SKIP() << "this process can write into any folder here";
    runBackup(selection, input, dialogs, nullptr);
    EXPECT_EQ(selection.before().size(), 2);
    EXPECT_TRUE(selection.after().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("2件のファイルをバックアップできませんでした"));
    EXPECT_TRUE(dialogs.messages[0].contains(backup.filePath("a.fdb"))) << dialogs.messages[0].toStdString();
    EXPECT_EQ(dialogs.statusTexts.last(), "【2/2件】　処理しました");
}

struct BadFolder {
    const char* label;
    const char* folder;  // relative to the backup folder, or absolute
    const char* reason;  // part of the message
};

// The Run fixture with a BadFolder row as its parameter.
class RunToBadFolder : public Run, public ::testing::WithParamInterface<BadFolder> {};

// An absolute or empty folder is used as given, anything else is placed under the temporary backup
// folder. Each case must fail both copies in one message naming both sources and the reason; the
// last check guards against an empty setting sending the copy to the root folder.
TEST_P(RunToBadFolder, FailsEveryCopyAndSaysWhichAndWhy) {
    const BadFolder& c = GetParam();
    const QString folder = QString::fromUtf8(c.folder);
    input.Backup_HolderPath = folder.startsWith('/') || folder.isEmpty() ? folder : backup.filePath(folder);
    choose({"a.fdb", "b.fdb"});
    runBackup(selection, input, dialogs, nullptr);
    EXPECT_EQ(selection.before().size(), 2);
    EXPECT_TRUE(selection.after().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString message = dialogs.messages[0];
    EXPECT_TRUE(message.startsWith("2件のファイルをバックアップできませんでした")) << message.toStdString();
    EXPECT_TRUE(message.contains(source.filePath("a.fdb")) && message.contains(source.filePath("b.fdb")));
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    EXPECT_FALSE(QFile::exists("/【完了】_a_20260307.fdb")) << "an empty setting is not the root folder";
}

INSTANTIATE_TEST_SUITE_P(Backup, RunToBadFolder,
                         ::testing::Values(BadFolder{"missing", "no/such/folder", "No such file"},
                                           BadFolder{"empty_setting", "", "バックアップ先が設定されていません"},
                                           BadFolder{"refuses_files", "/proc", "/proc"}),
                         [](const auto& param) { return std::string(param.param.label); });

// The arguments are source, target, whether to replace, a progress callback and a check on the
// copy. A check returning text refuses the copy, that text becomes the reason, and no target or
// temporary file is left. Then the progress callback itself creates the target mid-copy; with
// replace off the copy fails and that file stays as written.
TEST(FileCopy, BadCopyNeverTakesTheNameAndNoReplaceKeepsANewcomer) {
    QTemporaryDir dir;
    writeAll(dir.filePath("src"), "bytes");
    const CopyResult refused = copyThroughTemporary(dir.filePath("src"), dir.filePath("dst"), false, {},
                                                    [](const QString&) { return QStringLiteral("壊れています"); });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, "壊れています");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"src"});

    // The target appears while the copy runs: without replacing, it stays.
    const CopyResult raced = copyThroughTemporary(dir.filePath("src"), dir.filePath("dst"), false,
                                                  [&](qint64, qint64) { writeAll(dir.filePath("dst"), "theirs"); });
    EXPECT_FALSE(raced.ok);
    EXPECT_EQ(readAll(dir.filePath("dst")), "theirs");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"dst", "src"}));
}

// 9 MiB and 5 bytes report at 4 MiB, 8 MiB and the full size, so blocks of 4 MiB with a short last
// one, each with the same total; the copy keeps the source's bytes and modification time.
TEST(FileCopy, LargeCopyReportsProgressInBlocks) {
    QTemporaryDir dir;
    writeAll(dir.filePath("big"), QByteArray(9 * 1024 * 1024 + 5, 'z'));
    std::vector<qint64> seen;
    const CopyResult result = copyThroughTemporary(dir.filePath("big"), dir.filePath("copy"), false,
                                                   [&](qint64 done, qint64 total) {
                                                       EXPECT_EQ(total, 9 * 1024 * 1024 + 5);
                                                       seen.push_back(done);
                                                   });
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(seen, (std::vector<qint64>{4 * 1024 * 1024, 8 * 1024 * 1024, 9 * 1024 * 1024 + 5}));
    EXPECT_EQ(readAll(dir.filePath("copy")), readAll(dir.filePath("big")));
    EXPECT_EQ(QFileInfo(dir.filePath("copy")).lastModified(), QFileInfo(dir.filePath("big")).lastModified());
}

// && binds before ?:, so a failed query and a missing row both give -1.
int countIn(const QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    return query.exec("select count(*) from " + table) && query.next() ? query.value(0).toInt() : -1;
}

// The archive is backed up while this process holds it open with the archive list open over it;
// afterwards the connection and the list must be back with the same three rows, and the copy must
// pass the file check and open on its own.
TEST(OpenArchiveBackup, CopyOfTheOpenArchiveOpensAndListsTheSameMessages) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    QSqlQuery insert(archive.db());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(insert.exec(QStringLiteral("insert into Message_IdxTbl (Message_ID, Message_Date, Message_Subject) "
                                               "values ('<m%1>', '2024-05-0%1 13:45:00', '件名%1')")
                                    .arg(i + 1)));
    ASSERT_TRUE(archive.dataModule().isConnected());

    // The archive list is open over the connection the copy closes.
    ASSERT_TRUE(archive.dataModule().FDTbl1().tryOpen());
    ASSERT_EQ(archive.dataModule().FDTbl1().model().rowCount(), 3);

    QTemporaryDir backup;
    ScriptedDialogs dialogs;
    FileSelection selection;
    selection.selectAll({archive.path()}, dialogs);
    ArchiveInUse inUse(archive.dataModule());
    // Given with a /./ part in the path, the open archive is still recognised.
    EXPECT_TRUE(inUse.holds(archive.folder() + "/./archive.fdb"));
    const BackupRunInput input{archive.folder(), backup.path(), {QStringLiteral("【保護】"), "-", true, false, kDay}};
    runBackup(selection, input, dialogs, &inUse);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    ASSERT_EQ(selection.after(), QStringList{"【保護】-archive.fdb"});
    EXPECT_TRUE(archive.dataModule().isConnected()) << "the archive is open again after the copy";
    EXPECT_EQ(archive.count("MAIL_VIEW"), 3);
    EXPECT_TRUE(archive.dataModule().FDTbl1().isOpen()) << "the list is read again";
    EXPECT_EQ(archive.dataModule().FDTbl1().model().rowCount(), 3);

    const QString copy = backup.filePath("【保護】-archive.fdb");
    // An empty string from checkDatabaseFile means the copy passed.
    EXPECT_EQ(checkDatabaseFile(copy), QString());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "backup-copy");
        db.setDatabaseName(copy);
        db.setUserName(kArchiveUser);
        db.setPassword(kArchivePassword);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(countIn(db, "MAIL_VIEW"), 3);
        QSqlQuery subjects(db);
        ASSERT_TRUE(subjects.exec("select MESSAGE_SUBJECT from Message_IdxTbl order by Message_ID"));
        QStringList seen;
        while (subjects.next()) seen << subjects.value(0).toString();
        EXPECT_EQ(seen, (QStringList{"件名1", "件名2", "件名3"}));
        db.close();
    }
    QSqlDatabase::removeDatabase("backup-copy");
}

// A file of 8192 identical bytes fails the check with a message starting as shown, and
// readOdsFromHeader finds nothing.
TEST(OpenArchiveBackup, AFileThatIsNoDatabaseFailsTheCheck) {
    QTemporaryDir dir;
    writeAll(dir.filePath("fake.fdb"), QByteArray(8192, 'x'));
    EXPECT_TRUE(checkDatabaseFile(dir.filePath("fake.fdb")).startsWith("Firebird DBとして開けません"));
    EXPECT_FALSE(readOdsFromHeader(dir.filePath("fake.fdb")).has_value());
}

struct HostCase {
    const char* label;
    QString host;
    bool here;
};

class ServerHost : public ::testing::TestWithParam<HostCase> {};

// Loopback addresses, with a /port suffix or IPv6 brackets, and this machine's own host name count
// as here; another address, another name and an empty host do not.
TEST_P(ServerHost, IsThisMachineOnlyForItsOwnNamesAndAddresses) {
    EXPECT_EQ(serverIsOnThisMachine(GetParam().host), GetParam().here);
}

INSTANTIATE_TEST_SUITE_P(Backup, ServerHost,
                         ::testing::Values(HostCase{"loopback", "127.0.0.1", true},
                                           HostCase{"loopback_with_port", "127.0.0.1/3050", true},
                                           HostCase{"other_loopback", "127.0.0.2", true},
                                           HostCase{"ipv6_loopback", "[::1]/3050", true},
                                           HostCase{"own_name", QHostInfo::localHostName(), true},
                                           HostCase{"documentation_address", "192.0.2.1", false},
                                           HostCase{"other_name", "db.example.com", false},
                                           HostCase{"empty", "", false}),
                         [](const auto& param) { return std::string(param.param.label); });

// Rows of MAIL_VIEW in a backup copy, opened on its own by the embedded
// engine; -1 when it does not open.
int messagesInCopy(const QString& copy) {
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "backup-copy-count");
        db.setDatabaseName(copy);
        db.setUserName(kArchiveUser);
        db.setPassword(kArchivePassword);
        if (db.open()) rows = countIn(db, "MAIL_VIEW");
        db.close();
    }
    QSqlDatabase::removeDatabase("backup-copy-count");
    return rows;
}

// An archive of the test server, backed up while the server has it open and
// this program is connected to it.
class ServerArchiveBackup : public ::testing::Test {
protected:
    TestArchive archive{QStringLiteral("127.0.0.1")};
    QTemporaryDir backup;
    ScriptedDialogs dialogs;
    FileSelection selection;

    // Without a server every test of this fixture is skipped, not failed.
    void SetUp() override {
        if (!serverAnswers()) GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (./test.sh starts one)";
        ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    }
    // ArchiveInUse must hold the server archive's path; it exists only for this one run.
    void backUp() {
        ArchiveInUse inUse(archive.dataModule());
        ASSERT_TRUE(inUse.holds(archive.path()));
        selection.selectAll({archive.path()}, dialogs);
        const BackupRunInput input{archive.folder(), backup.path(), {QStringLiteral("【保護】"), "_", true, false, kDay}};
        runBackup(selection, input, dialogs, &inUse);
    }
};

// Three rows go in before the backup and a fourth after it, so the server archive counts four and
// the copy three.
TEST_F(ServerArchiveBackup, CopyUnderTheServersLockOpensAndListsTheSameMessages) {
    QSqlQuery insert(archive.db());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(insert.exec(QStringLiteral("insert into Message_IdxTbl (Message_ID, Message_Date, Message_Subject) "
                                               "values ('<s%1>', '2024-06-0%1 09:00:00', 'サーバー%1')")
                                    .arg(i + 1)));
    backUp();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    ASSERT_EQ(selection.after(), QStringList{"【保護】_archive.fdb"});

    // The server's archive is unlocked: it takes new rows, and its side file
    // is gone.
    EXPECT_TRUE(insert.exec("insert into Message_IdxTbl (Message_ID, Message_Date) values ('<s4>', '2024-06-04')"));
    EXPECT_EQ(archive.count("MAIL_VIEW"), 4);
    EXPECT_FALSE(QFile::exists(archive.path() + ".delta"));

    const QString copy = backup.filePath("【保護】_archive.fdb");
    EXPECT_EQ(checkDatabaseFile(copy), QString()) << "the copy is a normal database, not a locked one";
    EXPECT_EQ(messagesInCopy(copy), 3);
}

// Port 1 has nothing listening, so the same file is reached through a server that cannot answer.
// Nothing at all, not even a temporary file, lands in the backup folder, and the one message names
// the archive and why it was not copied.
TEST_F(ServerArchiveBackup, NoLockNoCopyAndTheUserIsTold) {
    // The same file named through a port nothing listens on: the lock
    // cannot be taken, so the file is not copied raw.
    archive.dataModule().retarget({QStringLiteral("127.0.0.1/1"), archive.path()});
    backUp();
    EXPECT_TRUE(selection.after().isEmpty());
    EXPECT_TRUE(QDir(backup.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(archive.path()));
    EXPECT_TRUE(dialogs.messages[0].contains("Firebirdサーバーのバックアップ・ロックを掛けられないため、コピーしません"))
        << dialogs.messages[0].toStdString();
}

}  // namespace
