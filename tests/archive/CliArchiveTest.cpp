// The archive verbs of korvessa-cli, run as a user runs them; and a bulk
// import killed at random moments.
#include "tests/archive/ArchiveTestSupport.h"
#include "cli/CliCommand.h"
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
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
        // XDG_CONFIG_HOME points into the temporary folder, so the CLI's per-user settings and its
        // default archive stay inside the test.
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        // create-archive goes through run, which adds no --db for that verb, so the archive path
        // is passed as its positional argument.
        const CliRun created = run({"create-archive", archivePath});
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    }

    CliRun run(QStringList args) {
        // Every other verb is aimed at this test's archive. Tests that need the default archive
        // call runCli directly instead.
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
    // Exit code 1 reports a partial failure: the three readable files are stored even though the
    // dateless one failed.
    EXPECT_EQ(imported.exitCode, 1) << "one file failed";
    EXPECT_TRUE(imported.err.contains("failed: " + broken.toUtf8())) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.endsWith("stored 3, updated 0, skipped 0, failed 1\n")) << imported.err.toStdString();
    // Importing a again updates the row that has the same id and date instead of adding a second
    // row.
    imported = run({"import", a});
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_TRUE(imported.err.endsWith("stored 0, updated 1, skipped 0, failed 0\n")) << imported.err.toStdString();

    const CliRun listed = run({"list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // Rows come newest first. The tab in b's subject comes out as a space, which keeps one message
    // per line with tab-separated fields, and the hour is printed without a leading zero.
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
    // show must print exactly what read prints for the source file, so storing loses nothing that
    // the reader sees.
    EXPECT_EQ(shown.out, runCli({"read", real}, {}, env).out);

    const QString exported = dir.filePath("out/exported.eml");
    QDir().mkpath(dir.filePath("out"));
    ASSERT_EQ(run(QStringList{"export"} + key + QStringList{exported}).exitCode, 0);
    EXPECT_EQ(readAll(exported), readAll(real));
    // An existing file is replaced only when asked.
    writeAll(exported, "mine");
    const CliRun refused = run(QStringList{"export"} + key + QStringList{exported});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("exists; --force replaces it")) << refused.err.toStdString();
    EXPECT_EQ(readAll(exported), "mine");
    ASSERT_EQ(run(QStringList{"export", "--force"} + key + QStringList{exported}).exitCode, 0);
    EXPECT_EQ(readAll(exported), readAll(real));

    EXPECT_EQ(run(QStringList{"delete"} + key).exitCode, 0);
    // One of the three rows is gone, which leaves two lines.
    EXPECT_EQ(run({"list"}).out.count('\n'), 2);
    const CliRun again = run(QStringList{"delete"} + key);
    // A second delete of the same key fails; it does not succeed silently.
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains("no stored message")) << again.err.toStdString();
    EXPECT_NE(run(QStringList{"show"} + key).exitCode, 0);
}

TEST_F(ArchiveCli, OutlookItemsAreStoredAsTheOriginalFile) {
    const QString item = testData("msg/msgreader-js/attachmentFiles.msg");
    const CliRun imported = run({"import", item});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();

    const CliRun listed = run({"list"});
    EXPECT_EQ(QString::fromUtf8(listed.out),
              "2023/11/01 9:48:31\t<000001da0c5d$22ab1460$68013d20$@hmailserver.test>\thmailuser@hmailserver.test\t"
              "attachmentFiles\n");
    const QStringList key{"--id", "<000001da0c5d$22ab1460$68013d20$@hmailserver.test>", "--date", "2023/11/01 9:48:31"};
    const CliRun shown = run(QStringList{"show", "--json"} + key);
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // With --json, show must match read --json on the original item, so a stored .msg reads the
    // same as its file.
    EXPECT_EQ(shown.out, runCli({"read", item, "--json"}, {}, env).out);

    const QString exported = dir.filePath("exported.msg");
    ASSERT_EQ(run(QStringList{"export"} + key + QStringList{exported}).exitCode, 0);
    // export gives back the .msg file itself, byte for byte, not a converted mail.
    EXPECT_EQ(readAll(exported), readAll(item));

    EXPECT_EQ(run(QStringList{"delete"} + key).exitCode, 0);
    EXPECT_EQ(run({"list"}).out, "");
}

TEST_F(ArchiveCli, WrongUsageAndMissingArchive) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    // Each case must fail argument parsing: a show without a date, a date that cannot be parsed,
    // an export without an output path, an import without files, and a --db without a value.
    const Case cases[] = {
        {{"show", "--id", "<a@x>"}, korvessa::cli::kUsageError},
        {{"show", "--id", "<a@x>", "--date", "yesterday"}, korvessa::cli::kUsageError},
        {{"export", "--id", "<a@x>", "--date", "2024/05/01"}, korvessa::cli::kUsageError},
        {{"import"}, korvessa::cli::kUsageError},
        {{"list", "--db"}, korvessa::cli::kUsageError},
    };
    for (const Case& c : cases) EXPECT_EQ(runCli(c.args, {}, env).exitCode, c.exitCode) << c.args.join(' ').toStdString();
    // An empty --host with a file that does not exist makes list exit 1 with the open error.
    const CliRun missing = runCli({"list", "--db", dir.filePath("gone.fdb"), "--host", ""}, {}, env);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("cannot open the archive")) << missing.err.toStdString();
    EXPECT_NE(run({"create-archive", archivePath}).exitCode, 0) << "never over an existing archive";
}

TEST_F(ArchiveCli, WithoutOptionsUsesTheProgramsDefaultArchive) {
    // The per-user folder is made beforehand, and the test then checks that import created the
    // default archive inside it.
    QDir().mkpath(dir.filePath("config/Quillmar/KorvessaDB"));
    const QString a = mail("a.eml", "<a@x>", "Wed, 01 May 2024 13:45:00 +0900", "既定");
    ASSERT_EQ(runCli({"import", a}, {}, env).exitCode, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("config/Quillmar/KorvessaDB/archive.fdb")));
    EXPECT_TRUE(runCli({"list"}, {}, env).out.contains("<a@x>"));
}

// An mbox as mail clients export it: separators, the blank line before each,
// a body line escaped as ">From " and an unescaped "From " inside a
// paragraph, which is text.
const QByteArray kMessage1 = "Message-ID: <mb1@x>\nDate: Wed, 01 May 2024 10:00:00 +0900\nSubject: one\n\n"
                             ">From the start\n";
// Here the unescaped From line follows a text line, not a blank line and a separator, so it must
// not start a new message.
const QByteArray kMessage2 = "Message-ID: <mb2@x>\nDate: Wed, 01 May 2024 11:00:00 +0900\nSubject: two\n\n"
                             "line\nFrom here on it is text\n";
const QByteArray kMessage3 = "Message-ID: <mb3@x>\nDate: Wed, 01 May 2024 12:00:00 +0900\nSubject: three\n\nend\n";
// Each message is followed by a blank line and then the next separator. The later equality checks
// require the stored bytes to hold neither, and to keep >From exactly as written.
const QByteArray kMbox = "From a@x Wed May  1 10:00:00 2024\n" + kMessage1 + "\nFrom b@x Wed May  1 11:00:00 2024\n" +
                         kMessage2 + "\nFrom c@x Wed May  1 12:00:00 2024\n" + kMessage3 + "\n";

// A connection of the test's own to an archive the CLI wrote.
class ArchiveProbe {
public:
    // home_ is declared before dm_, so its folders exist when dm_ is built from them, and dm_ is
    // destroyed first. home_ also creates an archive of its own, which the probe does not use.
    explicit ArchiveProbe(const QString& archivePath) : dm_(home_.folders(), terminate_) {
        // The empty host opens the CLI's file with the embedded engine.
        dm_.open({QString(), archivePath});
        EXPECT_TRUE(dm_.isConnected()) << dm_.lastError().toStdString();
    }
    bool isConnected() const { return dm_.isConnected(); }
    QSqlDatabase db() const { return dm_.FD_Message(); }

private:
    TestArchive home_;
    bool terminate_ = false;
    TDm_Ldb dm_;
};

// The stored file of a message and the name it is stored under.
QByteArray storedFile(const QString& archivePath, const QString& id, QString* name) {
    ArchiveProbe probe(archivePath);
    QSqlQuery q(probe.db());
    q.prepare("select MailDat, Message_FileName from Message_DatTBL where Message_ID = ?");
    q.addBindValue(id);
    // When no row matches, the result is empty and *name is left untouched, so it may still hold a
    // name from an earlier call.
    if (!q.exec() || !q.next()) return {};
    *name = q.value(1).toString();
    return q.value(0).toByteArray();
}

TEST_F(ArchiveCli, ImportTakesFoldersOfMailAndOutlookItemsAndMboxFilesAndNamesWhatItSkips) {
    QDir().mkpath(dir.filePath("in/sub/deeper"));
    mail("in/a.eml", "<fa@x>", "Wed, 01 May 2024 13:45:00 +0900", "a");
    mail("in/sub/deeper/b.EML", "<fb@x>", "Wed, 01 May 2024 13:46:00 +0900", "b");
    writeAll(dir.filePath("in/sub/notes.txt"), "not mail");
    const QByteArray outlookItem = readAll(testData("msg/msgreader-js/attachmentFiles.msg"));
    writeAll(dir.filePath("in/sub/item.msg"), outlookItem);
    writeAll(dir.filePath("Inbox"), kMbox);

    // The folder is walked down into its subfolders, and Inbox, which has no extension, is read as
    // an mbox.
    const CliRun imported = run({"import", dir.filePath("in"), dir.filePath("Inbox")});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QString err = QString::fromUtf8(imported.err);
    EXPECT_TRUE(err.contains("skipped: " + dir.filePath("in/sub/notes.txt") + ": not a mail file")) << err.toStdString();
    EXPECT_FALSE(err.contains("skipped: " + dir.filePath("in/sub/item.msg"))) << err.toStdString();
    // The six stored messages are the two mails (the upper-case .EML counts), the .msg item and
    // the three mbox messages. notes.txt is the only skip.
    EXPECT_TRUE(err.endsWith("stored 6, updated 0, skipped 1, failed 0\n")) << err.toStdString();
    EXPECT_FALSE(err.contains(u'\r')) << "no progress line when stderr is no terminal";

    QString name;
    EXPECT_EQ(storedFile(archivePath, "<mb1@x>", &name), kMessage1);
    EXPECT_EQ(storedFile(archivePath, "<mb2@x>", &name), kMessage2);
    // Messages split out of an mbox are stored under the mbox's name with a six-digit sequence
    // number.
    EXPECT_EQ(name, "Inbox-000002.eml");
    EXPECT_EQ(storedFile(archivePath, "<mb3@x>", &name), kMessage3);
    EXPECT_EQ(storedFile(archivePath, "<fb@x>", &name).isEmpty(), false);
    EXPECT_EQ(storedFile(archivePath, "<000001da0c5d$22ab1460$68013d20$@hmailserver.test>", &name), outlookItem);
    // A file found in a folder keeps its own name when stored.
    EXPECT_EQ(name, "item.msg");

    // A path the user names that is no mail fails the run; the rest is stored.
    writeAll(dir.filePath("notes.txt"), "not mail");
    const CliRun named = run({"import", dir.filePath("notes.txt"), dir.filePath("in/a.eml")});
    EXPECT_EQ(named.exitCode, 1);
    // A path named on the command line that is skipped adds a reason line to the summary and makes
    // the exit code 1, while a.eml is still updated.
    EXPECT_TRUE(named.err.endsWith("  skipped 1: not a mail file (.eml, .msg or mbox)\n"
                                   "stored 0, updated 1, skipped 1, failed 0\n")) << named.err.toStdString();
}

TEST_F(ArchiveCli, AFailingMessageOfAnMboxDoesNotStopTheRest) {
    // The middle message has no date, so it fails while the first and third are stored, and the
    // failure names its position in the mbox.
    const QByteArray mbox = "From a@x Wed May  1 10:00:00 2024\n" + kMessage1 +
                            "\nFrom b@x Wed May  1 11:00:00 2024\nSubject: no date\n\nx\n"
                            "\nFrom c@x Wed May  1 12:00:00 2024\n" + kMessage3;
    writeAll(dir.filePath("broken.mbox"), mbox);
    const CliRun imported = run({"import", dir.filePath("broken.mbox")});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_TRUE(imported.err.contains("failed: " + dir.filePath("broken.mbox").toUtf8() + " (message 2): "))
        << imported.err.toStdString();
    EXPECT_TRUE(imported.err.endsWith("stored 2, updated 0, skipped 0, failed 1\n")) << imported.err.toStdString();
}

// A mail client's own folder, as Thunderbird keeps one: mbox files without
// an extension beside their index files. Each mbox is taken; a file named
// .mbox that holds no message is a failure, not a silent success.
TEST_F(ArchiveCli, AMailClientsFolderGivesItsMboxFilesAndAnMboxWithoutMessagesFails) {
    QDir().mkpath(dir.filePath("Local Folders"));
    writeAll(dir.filePath("Local Folders/Inbox"), kMbox);
    // Inbox.msf is skipped as an index file. With three stored messages and saved.mbox failing,
    // the empty Trash is the second of the two skips; saved.mbox has no separator line, so it
    // holds no message.
    writeAll(dir.filePath("Local Folders/Inbox.msf"), "// <!-- <mdb:mork:z v=\"1.4\"/> -->\n");
    writeAll(dir.filePath("Local Folders/Trash"), "");
    writeAll(dir.filePath("saved.mbox"), "Subject: a single mail saved as an mbox\n\nbody\n");

    const CliRun imported = run({"import", dir.filePath("Local Folders"), dir.filePath("saved.mbox")});
    EXPECT_EQ(imported.exitCode, 1);
    const QString err = QString::fromUtf8(imported.err);
    EXPECT_TRUE(err.contains("skipped: " + dir.filePath("Local Folders/Inbox.msf"))) << err.toStdString();
    EXPECT_TRUE(err.contains("failed: " + dir.filePath("saved.mbox") + ": ")) << err.toStdString();
    EXPECT_TRUE(err.endsWith("stored 3, updated 0, skipped 2, failed 1\n")) << err.toStdString();
    QString name;
    EXPECT_EQ(storedFile(archivePath, "<mb3@x>", &name), kMessage3);
}

TEST_F(ArchiveCli, ImportShowsItsProgressOnATerminal) {
    QDir().mkpath(dir.filePath("many"));
    for (int i = 0; i < 30; ++i)
        mail(QStringLiteral("many/m%1.eml").arg(i), QStringLiteral("<p%1@x>").arg(i), "Wed, 01 May 2024 10:00:00 +0900",
             "p");
    // `script` gives the tool a terminal, as a user's shell does.
    QProcess p;
    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    // The test's own entries override the inherited environment, so the CLI sees the temporary
    // config folder.
    for (const QString& key : env.keys()) processEnv.insert(key, env.value(key));
    p.setProcessEnvironment(processEnv);
    // script runs the command quietly (-q), returns the child's exit status (-e) and discards its
    // typescript to /dev/null, so the CLI writes to a terminal.
    p.start("script", {"-qec",
                       QStringLiteral("%1/korvessa-cli import %2 --db %3")
                           .arg(KORVESSA_BIN_DIR, dir.filePath("many"), archivePath),
                       "/dev/null"});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Each progress line starts with a carriage return so that it overwrites the last one, and
    // shows the count, the rate per second and the time left as m:ss.
    EXPECT_TRUE(out.contains(QRegularExpression("\r\\d+ messages, \\d+/s, \\d+:\\d\\d left"))) << out.toStdString();
    EXPECT_TRUE(out.contains("stored 30, updated 0, skipped 0, failed 0")) << out.toStdString();
}

TEST_F(ArchiveCli, FirstStartKeepsTheArchiveInTheUsersOwnFolder) {
    // No per-user folder yet: a fresh machine.
    const QString perUser = dir.filePath("fresh/Quillmar/KorvessaDB");
    env.insert("XDG_CONFIG_HOME", dir.filePath("fresh"));
    const QString a = mail("a.eml", "<first@x>", "Wed, 01 May 2024 13:45:00 +0900", "初回");
    const CliRun imported = runCli({"import", a}, {}, env);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(QFile::exists(perUser + "/archive.fdb"));
    // On a first start, the default ini from the source tree is copied unchanged beside the new
    // archive.
    EXPECT_EQ(readAll(perUser + "/korvessa.ini"), readAll(KORVESSA_SOURCE_DIR "/config/korvessa.ini"));
    EXPECT_TRUE(runCli({"list"}, {}, env).out.contains("<first@x>"));
}

TEST_F(ArchiveCli, AFolderThatCannotBeMadeIsReportedAndTheProgramFolderServes) {
    // A plain file where the config folder should be makes creating the per-user folder fail.
    writeAll(dir.filePath("blocked"), "a file where the folder would go");
    env.insert("XDG_CONFIG_HOME", dir.filePath("blocked"));
    const CliRun listed = runCli({"list", "--db", archivePath}, {}, env);
    // With an explicit --db, list still succeeds; the folder failure is only reported on stderr.
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains("cannot create the user's folder " + dir.filePath("blocked").toUtf8()))
        << listed.err.toStdString();
}

// Every index row has its raw row, and every stored file is its source.
void expectConsistent(const QString& archivePath, const QString& corpus, int* stored) {
    ArchiveProbe probe(archivePath);
    ASSERT_TRUE(probe.isConnected());
    QSqlQuery q(probe.db());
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
        // Each stored file must equal the corpus file of the same name, which also catches a
        // stored file that was cut short.
        EXPECT_EQ(q.value(1).toByteArray(), readAll(corpus + u'/' + q.value(0).toString())) << q.value(0).toString().toStdString();
    }
    // Equal counts, together with no unmatched index rows, mean that there is no raw row without
    // its index row either.
    EXPECT_EQ(raw, *stored);
}

TEST_F(ArchiveCli, KilledImportLeavesOnlyWholeMessages) {
    const QString corpus = dir.filePath("corpus");
    QDir().mkpath(corpus);
    QStringList files;
    // 400 mails with bodies growing by 37 characters each from 2000, so the import runs long
    // enough to be killed part way. The seconds repeat with i % 60, but the ids all differ, so no
    // two keys collide.
    for (int i = 0; i < 400; ++i)
        files << writeMail(corpus, QStringLiteral("m%1.eml").arg(i), QStringLiteral("<k%1@x>").arg(i),
                           QStringLiteral("Wed, 01 May 2024 13:45:%1 +0900").arg(i % 60, 2, 10, QChar('0')),
                           QStringLiteral("件名%1").arg(i), QString(2000 + i * 37, u'あ') + "\r\n");
    int previous = 0;
    // The same archive is kept across the kills. Each run imports every file again, updating
    // messages already stored, so the stored count must never drop.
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
