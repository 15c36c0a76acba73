// korvessa-cli read, run as a user runs it.
#include "tests/support/CliRunner.h"
#include "tests/support/GpgTestHome.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace korvessa::test;

namespace {

// A sample mail with a text part and an attachment with a Japanese file name, used by two tests
// below.
const QString kAttachmentMail = rubyMailSample("multi_charset/japanese_attachment.eml");

TEST(ReadCommand, PrintsTheRecordAndPartsAsJson) {
    TemporaryHome home;
    // With --json, stdout is one object: header fields under their column names plus a parts
    // array.
    const CliRun run = runCli({"read", kAttachmentMail, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(o.value("Message_ID").toString(), "<57a815bf0910160539m64240421gb35ea52e101aedbc@mail.gmail.com>");
    EXPECT_EQ(o.value("Message_Date").toString(), "2009/10/16 21:39:34");
    EXPECT_EQ(o.value("Sender_Name").toString(), "Mikel Lindsaar");
    EXPECT_EQ(o.value("Recieve_Address").toString(), "raasdnil@gmail.com");
    EXPECT_EQ(o.value("Message_Subject").toString(), "testing");
    // Account_Key is present even though no accounts are configured. Only its presence is checked.
    EXPECT_TRUE(o.contains("Account_Key"));
    const QJsonArray parts = o.value("parts").toArray();
    // Parts follow the order of the mail: the text part first, then the attachment.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject().value("kind").toString(), "text");
    EXPECT_EQ(parts[1].toObject().value("kind").toString(), "attachment");
    EXPECT_EQ(parts[1].toObject().value("file_name").toString(), QStringLiteral("てすと.txt"));
    EXPECT_EQ(parts[1].toObject().value("content_type").toString(), "text/plain");
}

TEST(ReadCommand, PrintsFieldsUnderTheirNamesAndUsesTheUsersMailAccounts) {
    TemporaryHome home;
    const QString data = home.makePerUserFolder();
    // Writes a settings file with a mail account entry before reading, so the command runs with
    // the user's accounts loaded.
    writeAll(data + "korvessa.ini", QStringLiteral("[Condition]\r\nMailAccount2=自分 <raasdnil@gmail.com>\r\n").toUtf8());
    const CliRun run = runCli({"read", rubyMailSample("multi_charset/japanese_shift_jis.eml")});
    ASSERT_EQ(run.exitCode, 0);
    const QString text = QString::fromUtf8(run.out);
    // Without --json, each field prints on its own line as its backquoted name, a colon and the
    // value. Parts print indented, with kind and content type separated by a tab.
    EXPECT_TRUE(text.contains("`Message_ID`: <xxxxx@docomo.ne.jp>\n")) << run.out.toStdString();
    EXPECT_TRUE(text.contains("`Message_Date`: 2014/05/28 17:18:19\n"));
    EXPECT_TRUE(text.contains("`Recieve_Address`: unknown@example.com\n"));
    EXPECT_TRUE(text.contains("  text\ttext/plain\n"));

    const CliRun named = runCli({"read", rubyMailSample("multi_charset/japanese_iso_2022.eml")});
    // The recipient name in this sample comes out as Unicode text.
    EXPECT_TRUE(QString::fromUtf8(named.out).contains(QStringLiteral("`Recieve_Name`: みける\n")));
}

// A forwarded mail is listed with the size and digest of the mail file it
// is, as saving it writes it, not as an empty part.
TEST(ReadCommand, AForwardedMailPartHasTheForwardedMailsSizeAndDigest) {
    TemporaryHome home;
    // The line end before the boundary belongs to the boundary.
    const QByteArray inner = "From: b@example.jp\r\nSubject: inner mail\r\n\r\ninner body";
    const QString mail = home.path() + QStringLiteral("/fwd.eml");
    // A text part, then a message/rfc822 part holding inner. The CR LF before the closing boundary
    // is not part of inner, so the forwarded mail is exactly inner.
    writeAll(mail, "From: a@example.jp\r\nSubject: fwd\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
                   "--b1\r\nContent-Type: text/plain\r\n\r\nsee below\r\n"
                   "--b1\r\nContent-Type: message/rfc822\r\n\r\n" + inner + "\r\n--b1--\r\n");
    const CliRun run = runCli({"read", mail, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray parts = QJsonDocument::fromJson(run.out).object().value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    const QJsonObject forwarded = parts[1].toObject();
    EXPECT_EQ(forwarded.value("content_type").toString(), "message/rfc822");
    // The mail as GMime writes it back, with its own line ends.
    const QByteArray written = QByteArray(inner).replace("\r\n", "\n");
    EXPECT_EQ(forwarded.value("size").toInt(), written.size());
    EXPECT_EQ(forwarded.value("sha256").toString(),
              QString::fromLatin1(QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex()));
}

TEST(ReadCommand, WrongUsageAndMissingFilesFail) {
    TemporaryHome home;
    // A missing FILE and an unknown verb are usage errors (exit 2). A missing file fails with a
    // non-zero status and a message on stderr.
    EXPECT_EQ(runCli({"read"}).exitCode, 2);
    EXPECT_EQ(runCli({"frobnicate"}).exitCode, 2);
    const CliRun missing = runCli({"read", "/nonexistent/x.eml"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_FALSE(missing.err.isEmpty());
}

TEST(ReadCommand, BodyHtmlAndThePartsDecodedSizesAndDigests) {
    TemporaryHome home;
    const CliRun eml = runCli({"read", kAttachmentMail, "--json"});
    ASSERT_EQ(eml.exitCode, 0) << eml.err.toStdString();
    const QJsonObject mail = QJsonDocument::fromJson(eml.out).object();
    // The body keeps its CR LF line ends, and html is an empty string for a plain-text mail.
    EXPECT_EQ(mail.value("body").toString(), "testing\r\n\r\n-- \r\nhttp://lindsaar.net/\r\nRails, RSpec and Life blog....\r\n");
    EXPECT_EQ(mail.value("html").toString(), "");
    const QJsonArray parts = mail.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    // The text part as the file holds it, CR LF line ends and all.
    EXPECT_EQ(parts[0].toObject().value("size").toInt(), 70);
    EXPECT_EQ(parts[0].toObject().value("sha256").toString(),
              "b69f75c9cba40e1e5e18d1efd6c708862aa590105f73ac7df39fd44b3ff12b9a");
    // The attachment's size and digest are taken after its transfer encoding is decoded.
    EXPECT_EQ(parts[1].toObject().value("size").toInt(), 33);
    EXPECT_EQ(parts[1].toObject().value("sha256").toString(),
              "be049d6d281305a555065a8200d0d0c551b283a89abfbd4c6a5c78b18fbcc927");

    const CliRun text = runCli({"read", kAttachmentMail});
    // Text mode prints "body:" on its own line before the body, and each part's size and digest on
    // an indented line.
    EXPECT_TRUE(text.out.contains("body:\ntesting\r\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("    size 33 sha256 be049d6d281305a555065a8200d0d0c551b283a89abfbd4c6a5c78b18fbcc927\n"));
}

TEST(ReadCommand, OutlookItemsReadAsMailFilesDo) {
    TemporaryHome home;
    // Outlook .msg items go through the same read command and produce the same JSON fields as .eml
    // files.
    const CliRun run = runCli({"read", testData("msg/msgreader-js/test2.msg"), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(o.value("Message_Date").toString(), "2019/03/05 16:41:04");
    // This item yields an empty Account_Key rather than a missing field.
    EXPECT_EQ(o.value("Account_Key").toString(), "");
    // With an attachment only the plain body shows; the HTML view stays empty.
    EXPECT_EQ(o.value("body").toString(), " \r\n");
    EXPECT_EQ(o.value("html").toString(), "");
    const QJsonArray parts = o.value("parts").toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].toObject().value("kind").toString(), "attachment");
    EXPECT_EQ(parts[0].toObject().value("file_name").toString(), "A.txt");
    EXPECT_EQ(parts[0].toObject().value("size").toInt(), 11);
    EXPECT_EQ(parts[0].toObject().value("sha256").toString(),
              "783523afd707e3c28dd91d31a2f18c0b350d9ee6fa33eb80250e2887c5b13bc7");  // "attach test"

    const CliRun japanese = runCli({"read", testData("msg/msgreader-js/nonUnicodeCP932.msg"), "--json"});
    const QJsonObject j = QJsonDocument::fromJson(japanese.out).object();
    EXPECT_EQ(j.value("Message_Subject").toString(), QStringLiteral("日本語 Non Unicode タイトル"));
    EXPECT_EQ(j.value("body").toString(), QStringLiteral("日本語 Non Unicode 本文\r\n"));
    // For this item the HTML view is filled and is checked only for a fragment.
    EXPECT_TRUE(j.value("html").toString().contains(QStringLiteral(">本文</span>")));

    // The first 600 bytes of a valid item: the truncated file is refused as not a mail file, with
    // exit 1 and nothing on stdout.
    writeAll(home.path() + "/cut.msg", readAll(testData("msg/msgreader-js/test2.msg")).left(600));
    const CliRun cut = runCli({"read", home.path() + "/cut.msg"});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_TRUE(cut.err.contains("is not a mail file")) << cut.err.toStdString();
    EXPECT_TRUE(cut.out.isEmpty());
}

TEST(ReadCommand, AFolderOrAFileThatIsNoMailFails) {
    TemporaryHome home;
    writeAll(home.path() + "/notes.eml", "just some words\nand more\n");
    // A folder and a plain-text file with an .eml name. Each fails with 1, its own reason and
    // nothing on stdout.
    const std::pair<QString, QByteArray> cases[] = {{home.path(), "is a folder"},
                                                    {home.path() + "/notes.eml", "is not a mail file"}};
    for (const auto& [path, reason] : cases) {
        const CliRun run = runCli({"read", path});
        EXPECT_EQ(run.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(ReadCommand, ANulAmongTheHeadersOfAFileCutsNothing) {
    TemporaryHome home;
    // The literal holds NUL bytes in the Message-ID and the body. sizeof counts the closing NUL as
    // well, hence the -1.
    constexpr char kMail[] = "Message-ID: <ab\0cd@example.jp>\r\nSubject: x\r\n\r\nbody\0\r\n";
    // The (pointer, length) constructor keeps the inner NULs, which the constructor that stops at
    // the first NUL would drop.
    writeAll(home.path() + "/nul.eml", QByteArray(kMail, sizeof kMail - 1));
    const CliRun run = runCli({"read", home.path() + "/nul.eml"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The NUL is dropped from the id rather than ending it: the characters on both sides are
    // joined.
    EXPECT_TRUE(run.out.contains("`Message_ID`: <abcd@example.jp>\n")) << run.out.toStdString();
}

// The user's settings name gpg; the user's GnuPG home holds the keys.
QString userWithGpg(const TemporaryHome& home) {
    const QString data = home.makePerUserFolder();
    // Names the gpg program in the settings, so --decrypt has a program to run. Returns the
    // per-user folder.
    writeAll(data + "korvessa.ini", "[Condition]\r\nGPGPath=/usr/bin/gpg\r\n");
    return data;
}

// Builds a mail with a short text part and an attachment named encrypted.asc that holds the given
// armour text.
QString mailWithAttachment(const TemporaryHome& home, const QByteArray& armour) {
    const QString path = home.path() + "/encrypted.eml";
    writeAll(path, "From: a@example.jp\r\nSubject: encrypted\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
                   "--b1\r\nContent-Type: text/plain\r\n\r\nsee attachment\r\n"
                   "--b1\r\nContent-Type: application/octet-stream\r\n"
                   "Content-Disposition: attachment; filename=\"encrypted.asc\"\r\n\r\n" +
                       armour + "\r\n--b1--\r\n");
    return path;
}

TEST(ReadCommand, DecryptsBodiesAndAttachmentsThroughTheUsersGpg) {
    TemporaryHome home;
    userWithGpg(home);
    GpgTestHome gpg;

    // --decrypt may come before the FILE argument.
    const CliRun body = runCli(
        {"read", "--decrypt", testData("eml/horde-crypt/test/Horde/Crypt/fixtures/pgp_encrypted.txt")});
    ASSERT_EQ(body.exitCode, 0) << body.err.toStdString();
    EXPECT_TRUE(body.out.contains("body:\n0123456789012345678901234567890123456789\r\n"
                                  "The quick brown fox jumps over the lazy dog.")) << body.out.toStdString();

    const QString forwarded = mailWithAttachment(
        home, armourOf("notmuch/test/corpora/protected-headers/encrypted-message-with-forwarded-attachment.eml"));
    // The armour in the attachment decrypts. The body shown is the decrypted text, the subject
    // stays that of the outer mail, and decrypted_parts names what was decrypted.
    const CliRun attachment = runCli({"read", forwarded, "--decrypt", "--json"});
    ASSERT_EQ(attachment.exitCode, 0) << attachment.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(attachment.out).object();
    EXPECT_EQ(o.value("body").toString(), "Check out this forwarded message:\r\n");
    EXPECT_EQ(o.value("decrypted_parts").toArray(), QJsonArray{"ver.dat"});
    EXPECT_EQ(o.value("Message_Subject").toString(), "encrypted");
}

TEST(ReadCommand, ContentThatStaysEncryptedFailsWithGpgsWords) {
    TemporaryHome home;
    userWithGpg(home);
    GpgTestHome gpg;
    // This armour is encrypted to a key the test home lacks.
    const QString foreign = mailWithAttachment(home, armourOf("notmuch/test/corpora/crypto/simple-encrypted"));
    const CliRun run = runCli({"read", foreign, "--decrypt"});
    // The failure exits 1 and passes gpg's own words on to stderr. Everything that could be read
    // is still printed, body included.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("No secret key")) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("body:\n")) << run.out.toStdString();
}

}  // namespace
