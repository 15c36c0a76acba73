// A registration that meets a full disk: the message's failure, nothing half
// written, and every message stored before it still whole.
#include "archive/ArchiveCreation.h"
#include "archive/ArchiveMessages.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// A small file system of its own, so that filling it harms nothing else.
class SmallDisk {
public:
    SmallDisk() {
        // mount needs root; without it mounted_ stays false and the test is skipped instead of
        // failing.
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=6m", "tmpfs", dir_.path()}) == 0;
    }
    ~SmallDisk() {
        // A lazy unmount detaches the file system even while files in it are still open; it runs
        // in the destructor body, before dir_ removes the folder.
        if (mounted_) QProcess::execute("umount", {"-l", dir_.path()});
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

TEST(FullDisk, RegistrationFailsWholeAndEarlierMessagesStayIntact) {
    useJapaneseTime();
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    TemporaryHome home;
    home.makePerUserFolder();
    // The archive lives on the 6 MB file system, so it is the archive's own writes that run out of
    // space.
    const ConnectionTarget target{QString(), disk.path() + "/archive.fdb"};
    QString error;
    ASSERT_TRUE(createArchive(target, &error)) << error.toStdString();
    bool terminate = false;
    TDm_Ldb dm(AppFolders::resolve(home.programFolder(), "korvessa"), terminate);
    dm.open(target);
    ASSERT_TRUE(dm.isConnected());

    QTemporaryDir sources;
    ScriptedDialogs dialogs;
    int stored = 0;
    // The loop stops at the first failure message, or after 40 mails; each body of 150000
    // characters makes the small disk fill long before that.
    for (int i = 0; i < 40 && dialogs.messages.isEmpty(); ++i) {
        const QString path = writeMail(sources.path(), QString("m%1.eml").arg(i), QString("<d%1@x>").arg(i),
                                       "Wed, 01 May 2024 13:45:00 +0900", "大きい", QString(150000, u'字'));
        registerAndReport(dm.FD_Message(), readForRegistration(path), dialogs).retryable();
        // Only a registration that raised no message counts as stored.
        if (dialogs.messages.isEmpty()) ++stored;
    }
    ASSERT_EQ(dialogs.messages.size(), 1) << "the disk never filled";
    EXPECT_TRUE(dialogs.messages[0].startsWith(archivetext::IndexRowFailed)
                || dialogs.messages[0].startsWith(archivetext::RawRowFailed))
        << dialogs.messages[0].toStdString();
    EXPECT_GT(stored, 0);

    // Reopened from the disk: the stored messages and nothing of the failed one.
    dm.disconnect();
    // The archive is reopened from disk so the counts come from stored data, not from the open
    // connection.
    dm.open(target);
    ASSERT_TRUE(dm.isConnected()) << dm.lastError().toStdString();
    QSqlQuery q(dm.FD_Message());
    ASSERT_TRUE(q.exec("select count(*) from Message_IdxTbl") && q.next());
    EXPECT_EQ(q.value(0).toInt(), stored);
    ASSERT_TRUE(q.exec("select Message_FileName, MailDat from Message_DatTBL"));
    int raw = 0;
    // Every stored raw row must equal, byte for byte, the source file it was read from.
    for (; q.next(); ++raw) EXPECT_EQ(q.value(1).toByteArray(), readAll(sources.filePath(q.value(0).toString())));
    EXPECT_EQ(raw, stored);
}

}  // namespace
