// PGP decryption through the real gpg, in a throw-away GnuPG home with the
// sample keys: blocks in bodies while reading, attachments of the first list
// shown or saved, items of the second list saved; and how failures end.
#include "app/TextCodec.h"
#include "mailread/ListedPart.h"
#include "session/SaveDialogFilters.h"
#include "mailread/pgp/DelimitedBodyText.h"
#include "session/PgpCommands.h"
#include "tests/support/GpgTestHome.h"
#include "tests/session/MessageViewFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace korvessa::test {
namespace {

// Paths are relative to the eml test data folder. armourOf takes them bare, and a direct
// ReadEmlFile call prefixes them with eml/ for testData.
const QString kHordeSample = QStringLiteral("horde-crypt/test/Horde/Crypt/fixtures/pgp_encrypted.txt");
const QString kBasicSample = QStringLiteral("notmuch/test/corpora/crypto/basic-encrypted.eml");
const QString kForwardSample =
    QStringLiteral("notmuch/test/corpora/protected-headers/encrypted-message-with-forwarded-attachment.eml");
// This sample is encrypted to a key whose secret half the GnuPG test home does not hold, so gpg
// answers with its "No secret key" words.
const QString kForeignKeySample = QStringLiteral("notmuch/test/corpora/crypto/simple-encrypted");
// This is the clear text the basic sample decrypts to. It ends in CR LF because the body view ends
// every line that way.
const QString kBasicPlain = QStringLiteral("The password is \"abcd1234!\", please do not tell anyone.\r\n");

// Builds a multipart/mixed mail with boundary b1. It holds a plain first part and one more part
// with the given headers and content. The caller passes the headers without their closing CR LF,
// since the blank line that separates them from the content is added here.
QByteArray mailWith(const QByteArray& partHeaders, const QByteArray& content) {
    return "From: a@example.jp\r\nTo: b@example.jp\r\nSubject: pgp\r\nMessage-ID: <pgp@example.jp>\r\n"
           "Date: Tue, 30 Apr 2024 15:05:33 +0000\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
           "--b1\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nsee attachment\r\n"
           "--b1\r\n" + partHeaders + "\r\n\r\n" + content + "\r\n--b1--\r\n";
}

// The file name given here becomes the attachment's caption in the first list, and the PgpCommands
// calls below pick the attachment by that caption.
QByteArray attachedMail(const QByteArray& fileName, const QByteArray& content) {
    return mailWith("Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" +
                        fileName + "\"",
                    content);
}

// Putting the armour in a text part, not in an attachment, makes the block be found and decrypted
// while the mail is read, with no command run.
QByteArray textPartMail(const QByteArray& armour) {
    return mailWith("Content-Type: text/plain; charset=us-ascii", armour);
}

// The first lines of the Horde sample's plain text (its last line is not
// UTF-8 and is left out).
QString hordePlainStart() {
    // Everything before the first `!"$` is kept, and its bare LF endings become CR LF to match the
    // view.
    const QByteArray clear = readAll(testData(QStringLiteral("eml/horde-crypt/test/Horde/Crypt/fixtures/clear.txt")));
    // The body view ends its lines with CR LF.
    return QString::fromUtf8(clear.left(clear.indexOf("!\"$"))).replace(u'\n', QStringLiteral("\r\n"));
}

class PgpTest : public MessageViewFixture {
protected:
    // Every test starts with the system gpg. A test that needs another program, or none,
    // overwrites GPGPath with script() or a direct setValue.
    PgpTest() {
        settings.parameters.setValue(QStringLiteral("GPGPath"), QStringLiteral("/usr/bin/gpg"));
    }

    // Reads a mail made in the test.
    void read(const QByteArray& mail) { presenter.ReadEmlFile(writeMail(QStringLiteral("m.eml"), mail)); }

    // Captions of the second attachment list, in list order, so tests can compare whole lists.
    QStringList secondCaptions() const {
        QStringList captions;
        for (const AttachmentItem& item : view.secondList.items) captions << item.caption;
        return captions;
    }

    // Everything a run leaves in the WorkFolder.
    QStringList workFolderEntries() const {
        // Hidden is included so that dot files left behind by a gpg run also count as leftovers.
        return QDir(folders.workFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // A GPGPath stand-in script in the temporary home.
    QString script(const QByteArray& body) {
        const QString path = home.path() + QStringLiteral("/gpg-standin.sh");
        writeAll(path, "#!/bin/sh\n" + body);
        // Owner-only read, write and execute is enough for the session to start the script as a
        // program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings.parameters.setValue(QStringLiteral("GPGPath"), path);
        return path;
    }

    // The GnuPG home holds the sample keys. It lives as long as the test, so every gpg run in the
    // test finds it.
    GpgTestHome gpgHome;
    PgpCommands& pgp = session.pgp();
};

TEST(DelimitedBodyTextTest, TakesTheBase64BlockBetweenDelimiters) {
    // Base64 output is ASCII, so Latin-1 turns it into a QString without loss. The UTF-8 bytes of
    // the expected text are what get encoded.
    const QString encoded = QString::fromLatin1(QStringLiteral("復号された本文").toUtf8().toBase64());
    struct Case {
        const char* name;
        QStringList lines;
        std::optional<QString> expected;
    };
    // The first case splits the encoded text after 8 characters over two lines. The expected text
    // still comes back, so the lines of the block are joined before decoding.
    const std::vector<Case> cases = {
        {"between two delimiters",
         {"head", "--=-=", "Content-Transfer-Encoding: base64", "", encoded.left(8), encoded.mid(8), "--=-=", "tail"},
         QStringLiteral("復号された本文")},
        {"to the end without a second delimiter",
         {"--=-=", "Content-Transfer-Encoding: base64", encoded},
         QStringLiteral("復号された本文")},
        {"no delimiter line", {"Content-Transfer-Encoding: base64", encoded}, std::nullopt},
        {"no base64 word", {"--=-=", "Content-Transfer-Encoding: 7bit", "plain", "--=-="}, std::nullopt},
        {"base64 only after the block", {"--=-=", "plain", "--=-=", "base64", encoded}, std::nullopt},
    };
    // A result is given only when a delimiter line opens the block and the base64 word appears
    // before the block closes. A second delimiter ends the block; without one the block runs to
    // the last line.
    for (const Case& c : cases) EXPECT_EQ(DelimitedBodyText(c.lines, kDefaultDelimiter1), c.expected) << c.name;
}

// No command is called, so the read alone decrypts the block. The empty WorkFolder afterwards
// shows that the files gpg used were removed.
TEST_F(PgpTest, BlockInATextPartIsShownDecrypted) {
    read(textPartMail(armourOf(kHordeSample)));
    EXPECT_TRUE(view.bodyText().startsWith(hordePlainStart()));
    EXPECT_EQ(view.mDatType(), MDatType::Pgp);
    EXPECT_TRUE(dialogs.messages.contains(QStringLiteral("復号完了")));
    EXPECT_EQ(dialogs.statusTexts.last(), QStringLiteral("メッセージを表示しました"));
    EXPECT_TRUE(workFolderEntries().isEmpty()) << workFolderEntries().join(u' ').toStdString();
}

// A bare armoured file, with no mail headers, is still read as a mail and decrypted.
TEST_F(PgpTest, ArmouredFileReadAsAMailIsShownDecrypted) {
    presenter.ReadEmlFile(testData(QStringLiteral("eml/") + kHordeSample));
    EXPECT_TRUE(view.bodyText().startsWith(hordePlainStart()));
    EXPECT_EQ(view.mDatType(), MDatType::Pgp);
    EXPECT_TRUE(workFolderEntries().isEmpty());
}

// The armour decrypts to a multipart mail. Its text part replaces the body, and its nameless
// attachment is listed in the second list under the caption ver.dat.
TEST_F(PgpTest, BlockThatHoldsAMailOfSeveralPartsListsItsParts) {
    read("From: a@example.jp\r\nSubject: one part\r\nContent-Type: text/plain\r\n\r\n" + armourOf(kForwardSample));
    EXPECT_EQ(view.bodyText(), QStringLiteral("Check out this forwarded message:\r\n"));
    EXPECT_EQ(secondCaptions(), QStringList{QStringLiteral("ver.dat")});
    EXPECT_TRUE(views.isTabVisible(Page::SecondAttachments));
    EXPECT_EQ(view.mDatType(), MDatType::Pgp);
}

TEST_F(PgpTest, IsoJisArmourIsReadAsJisAndTheFlagDoesNotOutliveItsMail) {
    const QByteArray jis = *convertCharset(QStringLiteral("日本語の本文です").toUtf8(), "UTF-8", "ISO-2022-JP");
    QByteArray armour = gpgHome.encryptToNotmuchKey(jis);
    // Adds an armour header naming the charset. The replace relies on gpg ending the BEGIN line
    // with a bare LF.
    armour.replace("-----BEGIN PGP MESSAGE-----\n", "-----BEGIN PGP MESSAGE-----\nCharset: ISO-2022-JP\n");
    read(textPartMail(armour));
    // The Charset armour header makes the clear text be decoded as ISO-2022-JP and sets JISFlg.
    EXPECT_TRUE(view.JISFlg);
    EXPECT_EQ(view.bodyText(), QStringLiteral("日本語の本文です\r\n"));

    // A mail of one part that follows is read by its own armour, as UTF-8.
    const QByteArray utf8 = gpgHome.encryptToNotmuchKey(QStringLiteral("次のメールです").toUtf8());
    // The second armour has no Charset header. JISFlg false afterwards shows the flag is reset for
    // each mail, not kept from the one before.
    read("From: a@example.jp\r\nSubject: one part\r\nContent-Type: text/plain\r\n\r\n" + utf8);
    EXPECT_FALSE(view.JISFlg);
    EXPECT_EQ(view.bodyText(), QStringLiteral("次のメールです\r\n"));
}

TEST_F(PgpTest, DecryptedAttachmentIsShownWithItsParts) {
    read(attachedMail("encrypted.asc", armourOf(kBasicSample)));
    // The decrypted result of a single text part fills only the body and leaves the second list
    // empty.
    pgp.DecryptGpgA1Execute(QStringLiteral("encrypted.asc"));
    EXPECT_EQ(view.bodyText(), kBasicPlain);
    EXPECT_TRUE(secondCaptions().isEmpty());
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("復号完了"));

    // A decrypted mail of several parts: its text in the view, its
    // attachments in the second list.
    read(attachedMail("forward.asc", armourOf(kForwardSample)));
    // The same command on a result of several parts also shows the second attachment tab, here
    // with one entry.
    pgp.DecryptGpgA1Execute(QStringLiteral("forward.asc"));
    EXPECT_EQ(view.bodyText(), QStringLiteral("Check out this forwarded message:\r\n"));
    EXPECT_EQ(secondCaptions(), QStringList{QStringLiteral("ver.dat")});
    EXPECT_TRUE(views.isTabVisible(Page::SecondAttachments));
    EXPECT_TRUE(workFolderEntries().isEmpty());
}

TEST_F(PgpTest, DecryptedAttachmentIsSavedAsText) {
    read(attachedMail("forward.asc", armourOf(kForwardSample)));
    const QString target = home.path() + QStringLiteral("/saved");
    dialogs.saveAnswers.push_back(target);
    // Saving decrypts the attachment and asks where to save. The offered name is the caption with
    // its extension changed to .txt, so forward.asc is offered as forward.txt.
    pgp.SaveToDiskD1GpgExecute(QStringLiteral("forward.asc"));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, QStringLiteral("forward.txt"));
    // The file types last set; at start the text and rich text files.
    EXPECT_EQ(dialogs.saveRequests[0].filters, SaveDialogFilters{}.filters);
    // The default extension is added to a name chosen without one.
    EXPECT_EQ(readAll(target + QStringLiteral(".txt")), QByteArray("Check out this forwarded message:\r\n"));
    // Saving a result of several parts also lists that result's attachments in the second list, as
    // showing it would.
    EXPECT_EQ(secondCaptions(), QStringList{QStringLiteral("ver.dat")});
    EXPECT_TRUE(workFolderEntries().isEmpty());
}

TEST_F(PgpTest, SecondListItemIsDecryptedAndSaved) {
    // An encrypted mail that carries two encrypted attachments of its own.
    const QByteArray inner = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"in\"\r\n\r\n"
                             "--in\r\nContent-Type: text/plain\r\n\r\ninner text\r\n"
                             "--in\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Disposition: attachment; filename=\"plain.asc\"\r\n\r\n" +
                             armourOf(kBasicSample) +
                             "\r\n--in\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Disposition: attachment; filename=\"nested.gpg\"\r\n\r\n" +
                             armourOf(kForwardSample) + "\r\n--in--\r\n";
    // The outer attachment is a whole encrypted mail, and its inner attachments are armoured
    // again, giving two levels of encryption.
    read(attachedMail("outer.asc", gpgHome.encryptToNotmuchKey(inner)));
    pgp.DecryptGpgA1Execute(QStringLiteral("outer.asc"));
    EXPECT_EQ(view.bodyText(), QStringLiteral("inner text\r\n"));
    ASSERT_EQ(secondCaptions(), (QStringList{QStringLiteral("plain.asc"), QStringLiteral("nested.gpg")}));

    // With the second attachment tab active, SaveToDiskDGpgExecute works on its second argument,
    // the second list's caption; the first argument may be empty.
    views.setActivePage(Page::SecondAttachments);
    dialogs.saveAnswers.push_back(home.path() + QStringLiteral("/plain.txt"));
    pgp.SaveToDiskDGpgExecute(QString(), QStringLiteral("plain.asc"));
    EXPECT_EQ(dialogs.saveRequests.back().fileName, QStringLiteral("plain.txt"));
    EXPECT_EQ(readAll(home.path() + QStringLiteral("/plain.txt")), kBasicPlain.toUtf8());
    // Saving a result of one text part leaves the second list untouched, with both encrypted items
    // still there.
    EXPECT_EQ(secondCaptions().size(), 2);

    // A result that is a mail of several parts gives its text and lists its
    // parts.
    dialogs.saveAnswers.push_back(home.path() + QStringLiteral("/nested.txt"));
    // Saving an item whose result has several parts replaces the second list with that result's
    // attachments.
    pgp.SaveToDiskD2GpgExecute(QStringLiteral("nested.gpg"));
    EXPECT_EQ(readAll(home.path() + QStringLiteral("/nested.txt")),
              QByteArray("Check out this forwarded message:\r\n"));
    EXPECT_EQ(secondCaptions(), QStringList{QStringLiteral("ver.dat")});
    EXPECT_TRUE(workFolderEntries().isEmpty());

    // Only encrypted file types are taken.
    pgp.SaveToDiskD2GpgExecute(QStringLiteral("ver.dat"));
    // ver.dat has no encrypted file type, so no gpg run starts and a message is shown instead.
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("暗号化ファイルではありません"));
}

TEST_F(PgpTest, FailuresAreReportedWithGpgsWordsAndNothingIsShown) {
    QByteArray damaged = armourOf(kHordeSample);
    // Changes one character of the armoured data so that gpg's integrity check fails and it
    // reports a CRC error.
    damaged.replace("hQEOAyTtKXee8HSpEAP6Aj5", "hQKIUxKfNSwi5XRdIJR6Sk2");
    struct Case {
        const char* name;
        QByteArray armour;
        const char* gpgSays;
    };
    const std::vector<Case> cases = {
        {"no secret key", armourOf(kForeignKeySample), "No secret key"},
        {"damaged armour", damaged, "CRC error"},
    };
    for (const Case& c : cases) {
        read(attachedMail("x.asc", c.armour));
        // Messages are cleared after the read, so only those from the decrypt command are counted.
        dialogs.messages.clear();
        pgp.DecryptGpgA1Execute(QStringLiteral("x.asc"));
        ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
        // The single message passes on gpg's own words, checked by the phrase each case expects.
        EXPECT_TRUE(dialogs.messages[0].contains(QLatin1String(c.gpgSays))) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(view.bodyText().isEmpty()) << c.name;
        EXPECT_TRUE(workFolderEntries().isEmpty()) << c.name;

        // Saving offers nothing to save.
        dialogs.messages.clear();
        // After a failed decryption, the save command opens no save dialog and reports no
        // completion.
        pgp.SaveToDiskD1GpgExecute(QStringLiteral("x.asc"));
        EXPECT_FALSE(dialogs.messages.contains(QStringLiteral("復号完了"))) << c.name;
        EXPECT_TRUE(dialogs.saveRequests.empty()) << c.name;
    }
}

TEST_F(PgpTest, WrongPassphraseIsReportedAndShowsNothing) {
    // The test home answers gpg with this passphrase. It does not fit the sample key, so the
    // decryption during the read fails.
    gpgHome.setPassphrase("not the passphrase");
    read(textPartMail(armourOf(kHordeSample)));
    EXPECT_TRUE(view.bodyText().isEmpty());
    EXPECT_FALSE(dialogs.messages.contains(QStringLiteral("復号完了")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The one message shown is gpg's own output, which starts with "gpg:".
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("gpg:"))) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(workFolderEntries().isEmpty());
}

TEST_F(PgpTest, AttachmentThatIsNotArmouredIsRefused) {
    read(attachedMail("notes.asc", "Subject-Line: plain\r\nnot encrypted\r\n\r\nbody\r\n"));
    pgp.DecryptGpgA1Execute(QStringLiteral("notes.asc"));
    // The first message is the attachment's text up to its first blank line, "Subject-Line:
    // plain\r\nnot encrypted". The refusal follows as a second message.
    EXPECT_EQ(dialogs.messages, (QStringList{QStringLiteral("Subject-Line: plain\r\nnot encrypted"),
                                              QStringLiteral("このデータはGPG暗号化データではありません")}));
    EXPECT_TRUE(workFolderEntries().isEmpty());

    dialogs.messages.clear();
    // For a caption like this one, the command sets only a status text and opens no message.
    pgp.DecryptGpgA1Execute(QStringLiteral("無題の添付ファイル 1.asc"));
    EXPECT_EQ(dialogs.statusTexts.last(), QStringLiteral("復号済みです"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PgpTest, MissingProgramStopsBeforeAnythingStarts) {
    // Empty, the dummy value, and a path where no file exists are each treated as no program.
    for (const QString& value : {QString(), QStringLiteral("Dummy Data"), home.path() + QStringLiteral("/no-gpg")}) {
        settings.parameters.setValue(QStringLiteral("GPGPath"), value);
        dialogs.messages.clear();
        dialogs.statusTexts.clear();
        read(textPartMail(armourOf(kHordeSample)));
        // During the read the missing program is reported once, and the read stops before its
        // final status text.
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("GPG2.exeのパス設定をしてください")});
        // The read ends there.
        EXPECT_FALSE(dialogs.statusTexts.contains(QStringLiteral("メッセージを表示しました")));

        // The read of this mail also complains about the program, so the messages are cleared only
        // after it. The decrypt command then reports with its own text.
        read(attachedMail("a.asc", armourOf(kBasicSample)));
        dialogs.messages.clear();
        pgp.DecryptGpgA1Execute(QStringLiteral("a.asc"));
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("GPG.exeのパス設定をしてください")});
        EXPECT_TRUE(workFolderEntries().isEmpty());
    }
}

TEST_F(PgpTest, GpgGetsItsFixedArgumentsAndPrivateFiles) {
    const QString log = home.path() + QStringLiteral("/args.log");
    const QByteArray logPath = QFile::encodeName(log);
    // The script logs each argument on its own line, runs the real gpg with them, and then logs
    // the mode of argument 2 (the output file) and argument 5 (the input file), keeping gpg's exit
    // code.
    script("for a in \"$@\"; do printf '%s\\n' \"$a\" >> " + logPath + "; done\n/usr/bin/gpg \"$@\"\nrc=$?\n"
           "stat -c %a \"$2\" \"$5\" >> " + logPath + "\nexit $rc\n");
    read(attachedMail("mail.asc", armourOf(kBasicSample)));
    pgp.DecryptGpgA1Execute(QStringLiteral("mail.asc"));
    EXPECT_EQ(view.bodyText(), kBasicPlain);

    const QStringList lines = QString::fromUtf8(readAll(log)).split(u'\n', Qt::SkipEmptyParts);
    // The count is 7: five arguments (--output, the output file, --quiet, --decrypt, the input
    // file) plus two mode lines.
    ASSERT_EQ(lines.size(), 7) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("--output"));
    EXPECT_EQ(lines[2], QStringLiteral("--quiet"));
    EXPECT_EQ(lines[3], QStringLiteral("--decrypt"));
    // The input is the attachment, written into the WorkFolder under its own caption.
    EXPECT_TRUE(lines[4].startsWith(folders.workFolder())) << lines[4].toStdString();
    EXPECT_EQ(QFileInfo(lines[4]).fileName(), QStringLiteral("mail.asc"));
    // The output file is named Dcr_ plus the input's base name plus .txt, in the same folder as
    // the input.
    EXPECT_EQ(QFileInfo(lines[1]).fileName(), QStringLiteral("Dcr_mail.txt"));
    EXPECT_EQ(QFileInfo(lines[1]).path(), QFileInfo(lines[4]).path());
    // Output and input: readable by the user alone.
    EXPECT_EQ(lines[5], QStringLiteral("600"));
    // Both files were removed after the run, even though the script saw them.
    EXPECT_EQ(lines[6], QStringLiteral("600"));
    EXPECT_TRUE(workFolderEntries().isEmpty());
}

TEST_F(PgpTest, WatchdogEndsTheWaitAndASecondRunIsRefused) {
    // The script never finishes in time, so only the watchdog can end the wait.
    script("exec sleep 30\n");
    // 300 ms lets the watchdog fire long before the 30-second sleep ends.
    pgp.decryption().runner().setWatchdogInterval(300);
    read(attachedMail("slow.asc", armourOf(kBasicSample)));
    dialogs.messages.clear();
    bool nestedRan = false;
    // The timer fires during the first run's wait, so the wait must keep serving events. The
    // nested call made then is refused with a status text rather than starting a second gpg.
    QTimer::singleShot(50, [&] {
        pgp.DecryptGpgA1Execute(QStringLiteral("slow.asc"));
        nestedRan = true;
    });
    pgp.DecryptGpgA1Execute(QStringLiteral("slow.asc"));
    EXPECT_TRUE(nestedRan);
    EXPECT_TRUE(dialogs.statusTexts.contains(QStringLiteral("［GnuPGP]復号処理中です -- 終わってから実行してください")));
    // The watchdog ending the run leads to exactly one message, kGpgAgentSilentMessage, and
    // nothing is shown.
    EXPECT_EQ(dialogs.messages, QStringList{kGpgAgentSilentMessage});
    EXPECT_TRUE(view.bodyText().isEmpty());
    EXPECT_TRUE(workFolderEntries().isEmpty()) << workFolderEntries().join(u' ').toStdString();
    // After the watchdog, the runner is no longer waiting, so a later run is not refused.
    EXPECT_FALSE(pgp.decryption().runner().isWaiting());
}

// The generic commands act on the list of the active tab. a.asc exists only in the first list, so
// the second tab finds nothing and reports nothing.
TEST_F(PgpTest, CommandsDispatchByTheSelectedTab) {
    read(attachedMail("a.asc", armourOf(kBasicSample)));
    views.setActivePage(Page::SecondAttachments);
    dialogs.messages.clear();
    pgp.DecryptGpgExecute(QStringLiteral("a.asc"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    views.setActivePage(Page::Bibliographic);
    // On the bibliographic tab, neither caption is used and nothing is reported.
    pgp.SaveToDiskDGpgExecute(QStringLiteral("a.asc"), QStringLiteral("a.asc"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    views.setActivePage(Page::FirstAttachments);
    pgp.DecryptGpgExecute(QStringLiteral("a.asc"));
    EXPECT_EQ(view.bodyText(), kBasicPlain);
}

}  // namespace
}  // namespace korvessa::test
