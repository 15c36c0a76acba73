// DecryptTnefA1 on real mails: only TNEF items are unpacked, into "2nd",
// which holds the last extraction only; errors reach the user as their text.
#include "mailread/ListedPart.h"
#include "mailread/TnefExtraction.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

QByteArray sample(const char* name) {
    return readAll(testData(QStringLiteral("tnef/verdammelt-tnef/tests/files/datafiles/") + QString::fromUtf8(name)));
}

// MIME bodies keep base64 lines to 76 characters, each ending in CRLF; for example, 100 encoded
// characters become one line of 76 and one of 24.
QByteArray base64Lines(const QByteArray& data) {
    QByteArray out;
    const QByteArray encoded = data.toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// One MIME part. type is the Content-Type value, headers are whole header lines that each end in
// CRLF, and content is the raw bytes, which mailWith base64-encodes.
struct Attachment {
    QByteArray type;
    QByteArray headers;  // file name and description lines
    QByteArray content;
};

// Every mail opens with a plain-text body part, so attachments always follow it, and all parts
// share the boundary XX until the closing delimiter.
QByteArray mailWith(const std::vector<Attachment>& attachments) {
    QByteArray mail = "From: a@example.jp\r\nTo: b@example.jp\r\nSubject: t\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n--XX\r\n"
                      "Content-Type: text/plain; charset=us-ascii\r\n\r\nbody\r\n";
    for (const Attachment& a : attachments)
        mail += "--XX\r\nContent-Type: " + a.type + "\r\n" + a.headers +
                "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(a.content);
    return mail + "--XX--\r\n";
}

// Puts the name in both the Content-Type name and the Content-Disposition filename, so the part
// can be found under either.
Attachment winmail(const QByteArray& stream, const QByteArray& name = "winmail.dat") {
    return {"application/ms-tnef; name=\"" + name + "\"",
            "Content-Disposition: attachment; filename=\"" + name + "\"\r\n", stream};
}

class DecryptTnef : public testing::Test {
protected:
    // The work folder exists before any run; the tests read the saved copy of each TNEF part from
    // it.
    DecryptTnef() {
        folders_.MyAppDataPath = home_.path() + u'/';
        QDir().mkpath(folders_.workFolder());
    }

    // A failed load is recorded but the extraction still runs. captions are the first list's
    // entries, given in the order of the mail's parts.
    TnefExtraction run(const QByteArray& mail, const QStringList& captions) {
        EXPECT_TRUE(reader_.loadBytes(mail));
        return extractTnefAttachments(reader_, captions, folders_, dialogs_);
    }
    // Sorted by name, so the comparisons do not depend on the order the folder lists files in.
    QStringList filesIn2nd() const { return QDir(folders_.tnefFolder()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir home_;
    AppFolders folders_;
    MimeMessageReader reader_;
    ScriptedDialogs dialogs_;
};

// The PDF caption comes first; only the ms-tnef part is unpacked, and its raw stream is kept byte
// for byte in the work folder under its caption.
TEST_F(DecryptTnef, PassesOverAPdfAndUnpacksTheWinmailAfterIt) {
    const QByteArray stream = sample("two-files.tnef");
    const QByteArray mail = mailWith({{"application/pdf; name=\"doc.pdf\"",
                                       "Content-Disposition: attachment; filename=\"doc.pdf\"\r\n", "%PDF-1.4 x"},
                                      winmail(stream)});
    const TnefExtraction result = run(mail, {"doc.pdf", "winmail.dat"});
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(result.secondList, QStringList({"AUTHORS", "README"}));
    EXPECT_EQ(readAll(folders_.workFolder() + QStringLiteral("winmail.dat")), stream);
    const QString baselines = testData(QStringLiteral("tnef/verdammelt-tnef/tests/files/baselines/"));
    EXPECT_EQ(readAll(folders_.tnefFolder() + QStringLiteral("README")), readAll(baselines + "README.baseline"));
}

// The second run's result and folder both show only Body.html, so the first run's AUTHORS must
// have been removed from "2nd".
TEST_F(DecryptTnef, SecondRunLeavesOnlyItsOwnFiles) {
    run(mailWith({winmail(sample("one-file.tnef"))}), {"winmail.dat"});
    ASSERT_EQ(filesIn2nd(), QStringList({"AUTHORS"}));
    const TnefExtraction result = run(mailWith({winmail(sample("body.tnef"))}), {"winmail.dat"});
    EXPECT_EQ(result.secondList, QStringList({"Body.html"}));
    EXPECT_EQ(filesIn2nd(), QStringList({"Body.html"}));
}

// An unnamed part is found under "ver.dat", the caption the first list gives
// it, or under its description made into a file name.
TEST_F(DecryptTnef, FindsAnUnnamedPartByListNameOrDescription) {
    const QByteArray mail =
        mailWith({{"application/ms-tnef", "Content-Description: Outlook/TNEF\r\n", sample("one-file.tnef")}});
    // The second caption is the description passed through ReplaceSlash. Either caption must find
    // the same part, and each run saves the part in the work folder under the caption it used.
    for (const QString& caption : {QStringLiteral("ver.dat"), ReplaceSlash(QStringLiteral("Outlook/TNEF.dat"))}) {
        const TnefExtraction result = run(mail, {caption});
        EXPECT_EQ(result.secondList, QStringList({"AUTHORS"})) << caption.toStdString();
        EXPECT_TRUE(QFile::exists(folders_.workFolder() + caption));
    }
}

TEST_F(DecryptTnef, ErrorIsShownAndEndsTheExtraction) {
    // Three TNEF parts, with the broken one in the middle, to show what happens to the parts
    // before and after it.
    const QByteArray mail = mailWith({winmail(sample("one-file.tnef")), winmail(sample("garbage-at-end.tnef"), "b.dat"),
                                      winmail(sample("two-files.tnef"), "c.dat")});
    const TnefExtraction result = run(mail, {"winmail.dat", "b.dat", "c.dat"});
    // c.dat is never unpacked: its AUTHORS and README are missing, only the first part's AUTHORS
    // is listed, and the error text is shown just once.
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(dialogs_.messages, QStringList({"Invalid attribute level"}));
    EXPECT_EQ(result.secondList, QStringList({"AUTHORS"}));
}

// A real mail whose "winmail.dat" holds a PNG image.
TEST_F(DecryptTnef, MislabelledAttachmentReportsInvalidFormat) {
    // The mail comes from the zbateson mail-mime-parser test data.
    const QByteArray mail = readAll(testData(QStringLiteral("eml/zbateson-mail-mime-parser/tests/_data/emails/m4006.txt")));
    const TnefExtraction result = run(mail, {"winmail.dat"});
    EXPECT_TRUE(result.failed);
    // The stream's signature is refused, so the message is the format error and no file is listed.
    EXPECT_EQ(dialogs_.messages, QStringList({"Invalid TNEF format"}));
    EXPECT_TRUE(result.secondList.isEmpty());
}

}  // namespace
}  // namespace korvessa
