/*
 * Runs the built korvessa-cli program as a child process and checks its merge and smtp-password
 * commands from outside, by exit code, standard output and standard error. Each test gets a
 * temporary home with a per-user data folder and an address list file. That list holds a quoted
 * entry, a bare address ending in >u, and an empty line. runCli feeds optional standard input,
 * closes it and waits for the program to finish.
 */
#include "app/AppFolders.h"
#include "app/SideFiles.h"
#include "sender/PassCode.h"
#include "tests/sender/SenderTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace korvessa {
namespace {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Uses EXPECT rather than ASSERT, so a program that fails to start or to finish still returns
// whatever exit code and output QProcess holds.
CliResult runCli(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess cli;
    cli.start(QStringLiteral(KORVESSA_BIN_DIR "/korvessa-cli"), args);
    EXPECT_TRUE(cli.waitForStarted());
    cli.write(input);
    // Closing standard input gives the program end of input; a password read would otherwise wait
    // until the 60-second limit.
    cli.closeWriteChannel();
    EXPECT_TRUE(cli.waitForFinished(60000));
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
}

class CliTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }
    void SetUp() override {
        dataFolder = home.makePerUserFolder();
        listPath = home.path() + QStringLiteral("/list.txt");
        // The third line is empty, which is why merge output has a third, skipped record.
        test::writeAll(listPath, "\xEF\xBB\xBF\"\xE5\xB1\xB1\xE7\x94\xB0\xE6\xA7\x98\" <yamada@x.jp>\r\nh@x.jp>u\r\n\r\n");
    }
    // Every option merge needs. The subject's fullwidth tilde comes out in the output as a wave
    // dash.
    QStringList mergeArgs(const QString& templatePath) const {
        return {QStringLiteral("merge"),       QStringLiteral("--list"),      listPath,
                QStringLiteral("--template"),  templatePath,                  QStringLiteral("--subject"),
                QStringLiteral("ご案内～"),    QStringLiteral("--from-name"), QStringLiteral("送信者"),
                QStringLiteral("--own-address"), QStringLiteral("\"me\" <me@x.jp>")};
    }

    test::TemporaryHome home;
    QString dataFolder;
    QString listPath;
};

// Each list line gives one JSON object, so the empty line counts too. The first entry has no
// symbol and gets the default ISO-2022-JP. The second picks UTF-8 through >u, and having no name,
// it puts its address in place of [$ToName]. In both bodies the placeholders are filled and "1～2"
// becomes "1〜2". The third object is marked skipped.
TEST_F(CliTest, MergeJsonHasOneObjectPerEntryInListOrder) {
    const QString templatePath = home.path() + QStringLiteral("/template.txt");
    // The literal is split after "\x9E" because a hex escape takes every following hex digit, and
    // a joined "2" would become part of that escape.
    test::writeAll(templatePath, "[$ToName]\xE6\xA7\x98 1\xEF\xBD\x9E" "2\n[$FrmName] [$FrmAddress]");
    const CliResult result = runCli(mergeArgs(templatePath) << QStringLiteral("--json"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonArray array = QJsonDocument::fromJson(result.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 3);
    const QJsonObject first = array[0].toObject();
    EXPECT_EQ(first[QStringLiteral("entry")].toString(), QStringLiteral("\"山田様\" <yamada@x.jp>"));
    EXPECT_EQ(first[QStringLiteral("address")].toString(), QStringLiteral("yamada@x.jp"));
    EXPECT_EQ(first[QStringLiteral("name")].toString(), QStringLiteral("山田様"));
    EXPECT_EQ(first[QStringLiteral("charset")].toString(), QStringLiteral("ISO-2022-JP"));
    EXPECT_EQ(first[QStringLiteral("body")].toString(), QStringLiteral("山田様 1〜2\n送信者 me@x.jp"));
    EXPECT_FALSE(first[QStringLiteral("skipped")].toBool());
    EXPECT_EQ(array[1].toObject()[QStringLiteral("charset")].toString(), QStringLiteral("UTF-8"));
    EXPECT_EQ(array[1].toObject()[QStringLiteral("body")].toString(), QStringLiteral("h@x.jp様 1〜2\n送信者 me@x.jp"));
    EXPECT_TRUE(array[2].toObject()[QStringLiteral("skipped")].toBool());
}

// The template is an RTF fixture in CP932, read the same way the editor reads it. --encoding utf-8
// sets every message to UTF-8, even the first entry, which has no symbol. The skipped entry prints
// a "=== 3: " header followed by its reason.
TEST_F(CliTest, MergeTextReadsTheTemplateAsTheEditorDoes) {
    const CliResult result =
        runCli(mergeArgs(QStringLiteral(KORVESSA_SOURCE_DIR "/tests/sender/fixtures/wordpad-cp932.rtf"))
               << QStringLiteral("--encoding") << QStringLiteral("utf-8"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("Subject: ご案内〜\nFrom: 送信者 <me@x.jp>\n")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("To: yamada@x.jp\nName: 山田様\nCharset: UTF-8\n\n山田様\n")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("=== 3: \nskipped: no address\n")));
}

// Usage errors exit with 2: a missing option, or an unknown encoding. The blank template with
// "latin1" still exits 2, so the encoding is rejected before the template is read. A template
// holding only blanks exits with 1 and an error message.
TEST_F(CliTest, MergeRefusesBadUsageAndEmptyTemplates) {
    const QString blank = home.path() + QStringLiteral("/blank.txt");
    test::writeAll(blank, " \r\n\t\r\n");
    EXPECT_EQ(runCli({QStringLiteral("merge"), QStringLiteral("--list"), listPath}).exitCode, 2);
    EXPECT_EQ(runCli(mergeArgs(blank) << QStringLiteral("--encoding") << QStringLiteral("latin1")).exitCode, 2);
    const CliResult empty = runCli(mergeArgs(blank));
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err.trimmed(), QStringLiteral("メッセージ本文がありません"));
}

// show prints one line: empty when nothing is stored, otherwise the password. set trims the line
// it reads and stores it in the data folder with owner-only mode 0600, and that file decrypts back
// to the trimmed text. Input that is blank, spans several lines or holds a NUL exits with 1 and
// keeps the stored password. A missing subcommand exits with 2.
TEST_F(CliTest, SmtpPasswordIsStoredPrivatelyAndShown) {
    EXPECT_EQ(runCli({QStringLiteral("smtp-password"), QStringLiteral("show")}).out, QStringLiteral("\n"));
    ASSERT_EQ(runCli({QStringLiteral("smtp-password"), QStringLiteral("set")}, " パス word \n").exitCode, 0);
    const QString file = dataFolder + u'/' + sidefile::SmtpPassCode;
    EXPECT_EQ(Decrypt_PassCode(test::readAll(file)), QStringLiteral("パス word"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(runCli({QStringLiteral("smtp-password"), QStringLiteral("show")}).out, QStringLiteral("パス word\n"));
    // Blank, multi-line and NUL input is refused and the stored password kept.
    for (const QByteArray& typed : {QByteArray("\n"), QByteArray(" \t \r\n"), QByteArray("new\nsecond line\n"),
                                    QByteArray("new\0pass\n", 9)}) {
        const CliResult refused = runCli({QStringLiteral("smtp-password"), QStringLiteral("set")}, typed);
        EXPECT_EQ(refused.exitCode, 1) << typed.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("stored password is kept"))) << refused.err.toStdString();
        EXPECT_EQ(Decrypt_PassCode(test::readAll(file)), QStringLiteral("パス word"));
    }
    EXPECT_EQ(runCli({QStringLiteral("smtp-password")}).exitCode, 2);
}

}  // namespace
}  // namespace korvessa
