// Every sample mail of the shared corpus: the body that registration stores
// (the CLI's import) is the body the message view shows, and so is its kind.
#include "archive/MessageForArchive.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/session/MessageViewFixture.h"

#include <QDirIterator>
#include <QSqlQuery>

namespace korvessa::test {
namespace {

QStringList sampleFiles() {
    QStringList files;
    QDirIterator it(testData(QStringLiteral("eml")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

// Mails made here for the branches the corpus does not reach.
const std::pair<const char*, QByteArray> kMadeMails[] = {
    {"armour-in-header.eml",
     "From: a@example.jp\r\nSubject: -----BEGIN PGP MESSAGE-----\r\nContent-Type: text/plain\r\n\r\nplain\r\n"},
    {"html-only.eml", "From: a@example.jp\r\nSubject: x\r\nContent-Type: text/html\r\n\r\n<p>only</p>\r\n"},
    {"no-content-type.eml", "From: a@example.jp\r\nSubject: x\r\n\r\nnot shown\r\n"},
    {"armour-then-plain.eml",
     "From: a@example.jp\r\nSubject: x\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
     "--b\r\nContent-Type: text/plain\r\n\r\n-----BEGIN PGP MESSAGE-----\r\nabc\r\n-----END PGP MESSAGE-----\r\n"
     "--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n"
     "--b\r\nContent-Type: text/plain\r\n\r\nlast\nline\r\n--b--\r\n"},
};

using StoredBody = MessageViewFixture;

TEST_F(StoredBody, IsTheBodyTheWindowShowsForEverySample) {
    TestArchive archive;
    ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
    // Registration stores an encrypted body as it stands (kind PGP); the
    // window shows the same until something decrypts it, which this test
    // leaves out.
    presenter.setPgpDecryption(nullptr);
    MessageRegistrar registrar(archive.db());
    const QStringList accounts = settings.parameters.mailAccounts();
    int compared = 0;
    int withBody = 0;
    QStringList files = sampleFiles();
    for (const auto& [name, text] : kMadeMails) files << writeMail(QString::fromLatin1(name), text);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        std::optional<RegistrationInput> input = readMessageForArchive(file, accounts);
        if (!input) continue;  // not a mail: the window refuses it too
        presenter.ReadEmlFile(file);
        // A key of the test's own: the body is under test, and some samples
        // carry no date that registration reads.
        const QString id = QStringLiteral("<sample-%1@test>").arg(compared);
        input->record.Message_ID = id;
        input->record.Message_Date = QStringLiteral("2024/05/01 0:00:00");
        const RegistrationResult result = registrar.registerMessage(*input);
        ASSERT_FALSE(result.failed()) << result.message.toStdString();

        QSqlQuery stored(archive.db());
        ASSERT_TRUE(stored.prepare(QStringLiteral("select MailBody, Message_dtype from Message_IdxTbl where Message_ID = ?")));
        stored.addBindValue(id);
        ASSERT_TRUE(stored.exec() && stored.next());
        EXPECT_EQ(stored.value(0).toString(), view.record.MailBody);
        EXPECT_EQ(stored.value(1).toString(), QString::number(static_cast<int>(view.record.mDatType)));
        ++compared;
        if (!view.record.MailBody.trimmed().isEmpty()) ++withBody;
    }
    // The corpus is what it is; these floors keep the test from passing over
    // nothing.
    EXPECT_GE(compared, 50);
    EXPECT_GE(withBody, 30);
}

}  // namespace
}  // namespace korvessa::test
