// The archive verbs of korvessa-cli, run as a user runs them; and a bulk
// import killed at random moments.
#include "tests/archive/ArchiveTestSupport.h"
#include "cli/CliCommand.h"
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

class ArchiveCli : public ::testing::Test {
protected:
    void SetUp() override {
        useJapaneseTime();
        archivePath = dir.filePath("cli.fdb");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        const CliRun created = run({"create-archive", archivePath});
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    }

    CliRun run(QStringList args) {
        if (args.first() != "create-archive") args << "--db" << archivePath;
        return runCli(args, {}, env);
    }

    QString mail(const QString& name, const QString& id, const QString& date, const QString& subject) {
        return writeMail(dir.path(), name, id, date, subject);
    }

    QTemporaryDir dir;
    QString archivePath;
    QProcessEnvironment env;
};

TEST_F(ArchiveCli, ImportListShowExportDelete) {
    const QString a = mail("a.eml", "<a@x>", "Wed, 01 May 2024 13:45:00 +0900", "見積書");
    const QString b = mail("b.eml", "<b@x>", "Thu, 02 May 2024 09:05:33 +0900", "請求書\tです");
    const QString real = rubyMailSample("multi_charset/japanese_attachment.eml");
    const QString broken = dir.filePath("not-a-date.eml");
    writeAll(broken, "Subject: no date\r\n\r\nbody\r\n");

    CliRun imported = run({"import", a, b, real, broken});
    EXPECT_EQ(imported.exitCode, 1) << "one file failed";
    EXPECT_TRUE(imported.err.contains("failed: " + broken.toUtf8())) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.endsWith("stored 3, updated 0, failed 1\n")) << imported.err.toStdString();
    imported = run({"import", a});
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_TRUE(imported.err.endsWith("stored 0, updated 1, failed 0\n")) << imported.err.toStdString();

    const CliRun listed = run({"list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(listed.out),
              "2024/05/02 9:05:33\t<b@x>\ttaro@example.jp\t請求書 です\n"
              "2024/05/01 13:45:00\t<a@x>\ttaro@example.jp\t見積書\n"
              "2009/10/16 21:39:34\t<57a815bf0910160539m64240421gb35ea52e101aedbc@mail.gmail.com>\t"
              "raasdnil@gmail.com\ttesting\n");

    // The stored message reads exactly as the file it came from.
    const QStringList key{"--id", "<57a815bf0910160539m64240421gb35ea52e101aedbc@mail.gmail.com>", "--date",
                          "2009/10/16 21:39:34"};
    const CliRun shown = run(QStringList{"show"} + key);
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, runCli({"read", real}, {}, env).out);

    const QString exported = dir.filePath("out/exported.eml");
    QDir().mkpath(dir.filePath("out"));
    ASSERT_EQ(run(QStringList{"export"} + key + QStringList{exported}).exitCode, 0);
    EXPECT_EQ(readAll(exported), readAll(real));

    EXPECT_EQ(run(QStringList{"delete"} + key).exitCode, 0);
    EXPECT_EQ(run({"list"}).out.count('\n'), 2);
    const CliRun again = run(QStringList{"delete"} + key);
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains("no stored message")) << again.err.toStdString();
    EXPECT_NE(run(QStringList{"show"} + key).exitCode, 0);
}

TEST_F(ArchiveCli, WrongUsageAndMissingArchive) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{"show", "--id", "<a@x>"}, korvessa::cli::kUsageError},
        {{"show", "--id", "<a@x>", "--date", "yesterday"}, korvessa::cli::kUsageError},
        {{"export", "--id", "<a@x>", "--date", "2024/05/01"}, korvessa::cli::kUsageError},
        {{"import"}, korvessa::cli::kUsageError},
        {{"list", "--db"}, korvessa::cli::kUsageError},
    };
    for (const Case& c : cases) EXPECT_EQ(runCli(c.args, {}, env).exitCode, c.exitCode) << c.args.join(' ').toStdString();
    const CliRun missing = runCli({"list", "--db", dir.filePath("gone.fdb"), "--host", ""}, {}, env);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("cannot open the archive")) << missing.err.toStdString();
    EXPECT_NE(run({"create-archive", archivePath}).exitCode, 0) << "never over an existing archive";
}

TEST_F(ArchiveCli, WithoutOptionsUsesTheProgramsDefaultArchive) {
    QDir().mkpath(dir.filePath("config/Quillmar/KorvessaDB"));
    const QString a = mail("a.eml", "<a@x>", "Wed, 01 May 2024 13:45:00 +0900", "既定");
    ASSERT_EQ(runCli({"import", a}, {}, env).exitCode, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("config/Quillmar/KorvessaDB/archive.fdb")));
    EXPECT_TRUE(runCli({"list"}, {}, env).out.contains("<a@x>"));
}

TEST_F(ArchiveCli, FirstStartKeepsTheArchiveInTheUsersOwnFolder) {
    // No per-user folder yet: a fresh machine.
    const QString perUser = dir.filePath("fresh/Quillmar/KorvessaDB");
    env.insert("XDG_CONFIG_HOME", dir.filePath("fresh"));
    const QString a = mail("a.eml", "<first@x>", "Wed, 01 May 2024 13:45:00 +0900", "初回");
    const CliRun imported = runCli({"import", a}, {}, env);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(QFile::exists(perUser + "/archive.fdb"));
    EXPECT_EQ(readAll(perUser + "/korvessa.ini"), readAll(KORVESSA_SOURCE_DIR "/config/korvessa.ini"));
    EXPECT_TRUE(runCli({"list"}, {}, env).out.contains("<first@x>"));
}

TEST_F(ArchiveCli, AFolderThatCannotBeMadeIsReportedAndTheProgramFolderServes) {
    writeAll(dir.filePath("blocked"), "a file where the folder would go");
    env.insert("XDG_CONFIG_HOME", dir.filePath("blocked"));
    const CliRun listed = runCli({"list", "--db", archivePath}, {}, env);
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains("cannot create the user's folder " + dir.filePath("blocked").toUtf8()))
        << listed.err.toStdString();
}

// Every index row has its raw row, and every stored file is its source.
void expectConsistent(const QString& archivePath, const QString& corpus, int* stored) {
    TestArchive probe;  // only for a connection of the test's own
    bool terminate = false;
    TDm_Ldb dm(probe.folders(), terminate);
    dm.open({QString(), archivePath});
    ASSERT_TRUE(dm.isConnected()) << dm.lastError().toStdString();
    QSqlQuery q(dm.FD_Message());
    ASSERT_TRUE(q.exec("select count(*) from Message_IdxTbl i where not exists (select 1 from Message_DatTBL d "
                       "where d.Message_ID = i.Message_ID and d.Message_Date = i.Message_Date)"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0) << "index rows without their raw row";
    ASSERT_TRUE(q.exec("select count(*) from Message_IdxTbl") && q.next());
    *stored = q.value(0).toInt();
    ASSERT_TRUE(q.exec("select Message_FileName, MailDat from Message_DatTBL"));
    int raw = 0;
    while (q.next()) {
        ++raw;
        EXPECT_EQ(q.value(1).toByteArray(), readAll(corpus + u'/' + q.value(0).toString())) << q.value(0).toString().toStdString();
    }
    EXPECT_EQ(raw, *stored);
}

TEST_F(ArchiveCli, KilledImportLeavesOnlyWholeMessages) {
    const QString corpus = dir.filePath("corpus");
    QDir().mkpath(corpus);
    QStringList files;
    for (int i = 0; i < 400; ++i)
        files << writeMail(corpus, QStringLiteral("m%1.eml").arg(i), QStringLiteral("<k%1@x>").arg(i),
                           QStringLiteral("Wed, 01 May 2024 13:45:%1 +0900").arg(i % 60, 2, 10, QChar('0')),
                           QStringLiteral("件名%1").arg(i), QString(2000 + i * 37, u'あ') + "\r\n");
    int previous = 0;
    for (const int killAfterMs : {150, 400, 700, 1100}) {
        QProcess import;
        QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
        processEnv.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        import.setProcessEnvironment(processEnv);
        import.start(QStringLiteral(KORVESSA_BIN_DIR "/korvessa-cli"), QStringList{"import"} + files + QStringList{"--db", archivePath});
        ASSERT_TRUE(import.waitForStarted());
        QThread::msleep(killAfterMs);
        ::kill(static_cast<pid_t>(import.processId()), SIGKILL);
        import.waitForFinished();
        int stored = 0;
        expectConsistent(archivePath, corpus, &stored);
        EXPECT_GE(stored, previous) << "committed messages stay";
        std::printf("killed after %d ms: %d messages stored\n", killAfterMs, stored);
        previous = stored;
    }
}

}  // namespace
