// Registration: both rows as one unit, insert or overwrite by key, the
// command's messages and its enabled state.
#include "archive/ArchiveMessages.h"
#include "archive/MessageForArchive.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Each test gets its own TestArchive and a ScriptedDialogs that records the status texts and
// message boxes registration produces. DBUpdateEnabled stands for the register command's enabled
// state; tests overwrite it with retryable() of the result, so a success or a non-retryable
// failure turns it off.
class Registration : public ::testing::Test {
protected:
    // A fatal assertion in SetUp skips the test body, so no test runs against an archive that
    // could not be created, and creationError explains why.
    void SetUp() override { ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString(); }

    // The default Message-ID and subject are the values later tests look up by key and compare
    // with column 5. Only the file name usually varies.
    QString mail(const QString& name, const QString& id = QStringLiteral("<a1@example.jp>"),
                 const QString& subject = QStringLiteral("見積書")) {
        return writeMail(archive.folder(), name, id, QStringLiteral("Wed, 01 May 2024 13:45:00 +0900"), subject);
    }

    // Columns come back in this fixed order: 0 date, 1 sender name, 2 sender address, 3 receiver
    // name, 4 receiver address, 5 subject, 6 dtype, 7 ftype, 8 body. When no row has the key, the
    // list is empty, so check its size before indexing.
    QVariantList indexRow(const QString& id) {
        QSqlQuery q(archive.db());
        q.prepare(QStringLiteral("select Message_Date, Sender_Name, Sender_Address, Recieve_Name, Recieve_Address, "
                                 "Message_Subject, Message_dtype, Message_ftype, MailBody from Message_IdxTbl "
                                 "where Message_ID = ?"));
        q.addBindValue(id);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(q.exec());
        QVariantList row;
        if (q.next())
            for (int i = 0; i < 9; ++i) row << q.value(i);
        return row;
    }

    TestArchive archive;
    ScriptedDialogs dialogs;
    bool DBUpdateEnabled = true;
};

// A success shows Registering then Registered and no message, and leaves the command disabled
// because success is not retryable.
TEST_F(Registration, StoresTheRecordAndTheFileByteForByte) {
    const QString path = mail(QStringLiteral("見積.eml"));
    DBUpdateEnabled = registerAndReport(archive.db(), readForRegistration(path), dialogs).retryable();
    EXPECT_EQ(dialogs.statusTexts, (QStringList{archivetext::Registering, archivetext::Registered}));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_FALSE(DBUpdateEnabled);

    const QVariantList row = indexRow("<a1@example.jp>");
    ASSERT_EQ(row.size(), 9);
    // The expected timestamp is the Date header's own wall-clock time, with no zone shift applied.
    EXPECT_EQ(row[0].toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(13, 45)));
    EXPECT_EQ(row[1].toString(), QStringLiteral("山田 太郎"));
    EXPECT_EQ(row[2].toString(), QStringLiteral("taro@example.jp"));
    EXPECT_EQ(row[4].toString(), QStringLiteral("uketsuke@example.co.jp"));
    EXPECT_EQ(row[5].toString(), QStringLiteral("見積書"));
    // For a plain .eml file both type columns hold "1"; compare the .MSG case below, where ftype
    // becomes "2".
    EXPECT_EQ(row[6].toString(), QStringLiteral("1"));
    EXPECT_EQ(row[7].toString(), QStringLiteral("1"));
    // The body is stored as bytes and read back as UTF-8, with its CRLF line ends kept.
    EXPECT_EQ(QString::fromUtf8(row[8].toByteArray()), QStringLiteral("本文です。\r\n二行目\r\n"));
    // The raw row must hold exactly the bytes of the file on disk.
    EXPECT_EQ(archive.storedBytes("<a1@example.jp>"), readAll(path));

    QSqlQuery q(archive.db());
    // The raw table keeps the file name and its extension with the leading dot.
    ASSERT_TRUE(q.exec("select Message_FileName, Message_FileExt from Message_DatTBL") && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("見積.eml"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral(".eml"));
}

// Registering a second file under the same Message-ID reports Updated, not Stored. Both tables
// still hold one row each, and every stored value comes from the second input: the edited subject
// rather than the file's "x", the .MSG type, and the second file's bytes.
TEST_F(Registration, SecondRunOverwritesBothRowsWithTheEditedTexts) {
    const QString first = mail(QStringLiteral("first.eml"));
    MessageRegistrar registrar(archive.db());
    EXPECT_EQ(registrar.registerMessage(readForRegistration(first)).outcome, RegistrationOutcome::Stored);
    // Another file with the same key, its subject edited in the field.
    const QString second = writeMail(archive.folder(), QStringLiteral("second.MSG"), QStringLiteral("<a1@example.jp>"),
                                     QStringLiteral("Wed, 01 May 2024 13:45:00 +0900"), QStringLiteral("x"));
    RegistrationInput edited = readForRegistration(second);
    edited.record.Message_Subject = QStringLiteral("編集した件名");
    EXPECT_EQ(registrar.registerMessage(edited).outcome, RegistrationOutcome::Updated);
    EXPECT_EQ(archive.count("Message_IdxTbl"), 1);
    EXPECT_EQ(archive.count("Message_DatTBL"), 1);
    EXPECT_EQ(indexRow("<a1@example.jp>")[5].toString(), QStringLiteral("編集した件名"));
    EXPECT_EQ(indexRow("<a1@example.jp>")[7].toString(), QStringLiteral("2")) << ".MSG in any case is an Outlook item";
    EXPECT_EQ(archive.storedBytes("<a1@example.jp>"), readAll(second));

    // The same Message-ID at another time is another message.
    RegistrationInput later = readForRegistration(first);
    // Only the date moves, by one second. The result is Stored and the view has two rows, so the
    // date is part of what identifies a message.
    later.record.Message_Date = QStringLiteral("2024/05/01 13:45:01");
    EXPECT_EQ(registrar.registerMessage(later).outcome, RegistrationOutcome::Stored);
    EXPECT_EQ(archive.count("MAIL_VIEW"), 2);
}

// name becomes the test-name suffix. spoil damages the input, or the files in the folder, before
// registration. messageStart is the prefix the single message must have. retryable is the command
// state the failure must leave.
struct FailureCase {
    const char* name;
    std::function<void(RegistrationInput&, const QString& folder)> spoil;
    QString messageStart;
    bool retryable;
};

// Inherits the Registration fixture, so each case gets a fresh archive and dialogs.
class RegistrationFailure : public Registration, public ::testing::WithParamInterface<FailureCase> {};

// Whatever fails, nothing of the message is left behind.
TEST_P(RegistrationFailure, ReportsAndWritesNothing) {
    // Rows the engine refuses: the index row of a sender named "refused",
    // the raw row of a file named "refused.eml".
    {
        QSqlQuery q(archive.db());
        // The CHECK constraints let a test force the engine to refuse one row by value, without
        // touching the registration code.
        ASSERT_TRUE(q.exec("ALTER TABLE Message_IdxTbl ADD CONSTRAINT TEST_INDEX_REFUSED CHECK (Sender_Name <> 'refused')"));
        ASSERT_TRUE(q.exec("ALTER TABLE Message_DatTBL ADD CONSTRAINT TEST_RAW_REFUSED CHECK (Message_FileName <> "
                           "'refused.eml')"));
    }
    RegistrationInput input = readForRegistration(mail(QStringLiteral("m.eml")));
    GetParam().spoil(input, archive.folder());
    DBUpdateEnabled = registerAndReport(archive.db(), input, dialogs).retryable();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(GetParam().messageStart)) << dialogs.messages[0].toStdString();
    EXPECT_EQ(DBUpdateEnabled, GetParam().retryable);
    // Database failures clear the status text. Input failures (date, missing file) stop before
    // that, leaving Registering as the last text.
    EXPECT_EQ(dialogs.statusTexts.last(), GetParam().retryable ? QString() : archivetext::Registering);
    // Zero rows in both tables after the raw-row failure shows that the index row, which was
    // inserted first, was rolled back.
    EXPECT_EQ(archive.count("Message_IdxTbl"), 0);
    EXPECT_EQ(archive.count("Message_DatTBL"), 0);
}

// The name lambda turns each case's name into the instantiated test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Archive, RegistrationFailure,
    ::testing::Values(
        FailureCase{"UnreadableDate", [](RegistrationInput& in, const QString&) { in.record.Message_Date = "昨日"; },
                    archivetext::DateUnreadable.arg(QStringLiteral("昨日")), false},
        FailureCase{"VanishedFile", [](RegistrationInput& in, const QString&) { QFile::remove(in.rawFile); },
                    archivetext::RawFileUnopenable.section(u':', 0, 0), false},
        // Refused by the engine: the insert fails and no row has the key,
        // so the update stores nothing either.
        FailureCase{"IndexRowRefused",
                    [](RegistrationInput& in, const QString&) { in.record.Sender_Name = QStringLiteral("refused"); },
                    archivetext::IndexRowFailed + QStringLiteral("Operation violates CHECK constraint"), true},
        FailureCase{"RawRowRefused",
                    [](RegistrationInput& in, const QString& folder) {
                        // Only the file name changes, so the index row passes its constraint and
                        // the raw row alone is refused.
                        const QString renamed = folder + QStringLiteral("/refused.eml");
                        QFile::rename(in.rawFile, renamed);
                        in.rawFile = renamed;
                    },
                    archivetext::RawRowFailed, true}),
    [](const auto& param) { return std::string(param.param.name); });

// With the data module disconnected, registration must report IndexRowFailed and stay retryable
// instead of looking like a success.
TEST_F(Registration, ClosedDatabaseIsAFailureNotASuccess) {
    const RegistrationInput input = readForRegistration(mail(QStringLiteral("m.eml")));
    archive.dataModule().disconnect();
    DBUpdateEnabled = registerAndReport(archive.db(), input, dialogs).retryable();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(archivetext::IndexRowFailed));
    EXPECT_TRUE(DBUpdateEnabled);
}

TEST_F(Registration, BatchKeepsEachMessageWholeOrNothing) {
    // The raw row of one message is refused after its index row went in.
    {
        QSqlQuery q(archive.db());
        // Only b.eml's raw row is refused. a and c share the same batch.
        ASSERT_TRUE(q.exec("ALTER TABLE Message_DatTBL ADD CONSTRAINT TEST_REFUSED CHECK (Message_FileName <> 'b.eml')"));
    }
    MessageRegistrar registrar(archive.db());
    QString error;
    // beginBatch opens one batch that the following registerMessage calls share until commitBatch.
    ASSERT_TRUE(registrar.beginBatch(&error)) << error.toStdString();
    EXPECT_FALSE(registrar.registerMessage(readForRegistration(mail("a.eml", "<a@x>"))).failed());
    RegistrationInput broken = readForRegistration(mail("b.eml", "<b@x>"));
    // b fails with DatabaseFailed, yet a and c still commit. Two rows in each table shows that b's
    // index row was removed while the other two messages stayed whole.
    EXPECT_EQ(registrar.registerMessage(broken).outcome, RegistrationOutcome::DatabaseFailed);
    EXPECT_FALSE(registrar.registerMessage(readForRegistration(mail("c.eml", "<c@x>"))).failed());
    QString warning;
    ASSERT_TRUE(registrar.commitBatch(&error, &warning)) << error.toStdString();
    EXPECT_EQ(warning, QString());
    EXPECT_EQ(archive.count("Message_IdxTbl"), 2);
    EXPECT_EQ(archive.count("Message_DatTBL"), 2);
}

// The bulk import reads each file once: the record and the stored bytes
// come from that one read, even if the file changes or goes afterwards.
TEST_F(Registration, BytesReadWithTheRecordAreTheBytesStored) {
    const QString path = mail(QStringLiteral("once.eml"));
    const QByteArray original = readAll(path);
    // The empty second argument still yields rawBytes, filled from the same read that built the
    // record.
    const std::optional<RegistrationInput> input = readMessageForArchive(path, {});
    ASSERT_TRUE(input && input->rawBytes);
    EXPECT_EQ(*input->rawBytes, original);
    // The file is deleted before registration, so the stored bytes can only come from rawBytes. In
    // the VanishedFile case, by contrast, the missing file makes registration fail.
    QFile::remove(path);
    MessageRegistrar registrar(archive.db());
    const RegistrationResult result = registrar.registerMessage(*input);
    ASSERT_EQ(result.outcome, RegistrationOutcome::Stored) << result.message.toStdString();
    EXPECT_EQ(archive.storedBytes("<a1@example.jp>"), original);
    EXPECT_EQ(indexRow("<a1@example.jp>")[5].toString(), QStringLiteral("見積書"));
}

TEST(MessageForArchive, BodyKindAndTextAsTheBodyViewHoldsThem) {
    useJapaneseTime();
    QTemporaryDir dir;
    const QString pgp = writeMail(dir.path(), "pgp.eml", "<p@x>", "Wed, 01 May 2024 13:45:00 +0900", "暗号",
                                  "-----BEGIN PGP MESSAGE-----\r\n\r\nhQEMA\r\n-----END PGP MESSAGE-----\r\n");
    struct Case {
        QString file;
        MDatType kind;
        const char* body;
    };
    // Each case pairs a file with the body kind and the start of the body text the record must
    // hold.
    const Case cases[] = {
        {rubyMailSample("multi_charset/japanese_attachment.eml"), MDatType::PlainText,
         "testing"},
        // Plain text and HTML alternatives: the body view holds the text,
        // the kind says HTML was shown.
        {testData("eml/php-mime-mail-parser/tests/mails/issue116"), MDatType::Html, "toto"},
        {pgp, MDatType::Pgp, "-----BEGIN PGP MESSAGE-----\r\n\r\nhQEMA\r\n-----END PGP MESSAGE-----"},
    };
    for (const Case& c : cases) {
        const std::optional<RegistrationInput> input = readMessageForArchive(c.file, {});
        ASSERT_TRUE(input) << c.file.toStdString();
        EXPECT_EQ(input->record.mDatType, c.kind) << c.file.toStdString();
        EXPECT_TRUE(input->record.MailBody.startsWith(QString::fromUtf8(c.body))) << input->record.MailBody.toStdString();
        EXPECT_EQ(input->rawFile, c.file);
    }
    // A missing file gives an empty optional rather than a record.
    EXPECT_FALSE(readMessageForArchive(dir.filePath("no-such-file.eml"), {}));
}

// Real mail carries values longer than the index columns: a long company
// name, a subject that runs on, a Message-ID a mailing list grew.
TEST_F(Registration, OverlongValuesAreCutToTheirColumnsAndTheKeyStaysUnique) {
    const QString company = QStringLiteral("株式会社") + QString(60, QChar(0x6771)) + QStringLiteral("ホールディングス");
    ASSERT_EQ(company.size(), 72);
    // 1 + 296 + 12 = 309 characters, well past the 256 the key column keeps.
    const QString longId = u'<' + QString(296, u'x') + QStringLiteral("@example.jp>");
    const QString path = mail(QStringLiteral("long.eml"), longId, QString(300, QChar(0x4EF6)));
    RegistrationInput input = readForRegistration(path);
    input.record.Sender_Name = company;
    // The 64th character is an emoji, two UTF-16 units: it is kept whole.
    input.record.Recieve_Name = QString(63, u'r') + QStringLiteral("😀tail");
    input.record.Sender_Address = QString(300, u'a') + QStringLiteral("@example.jp");

    MessageRegistrar registrar(archive.db());
    const RegistrationResult first = registrar.registerMessage(input);
    ASSERT_EQ(first.outcome, RegistrationOutcome::Stored) << first.message.toStdString();

    QSqlQuery q(archive.db());
    ASSERT_TRUE(q.exec("select Message_ID, Sender_Name, Recieve_Name, Sender_Address, Message_Subject "
                       "from Message_IdxTbl") && q.next());
    const QString key = q.value(0).toString();
    // The key is 256 long, but only its first 200 characters are required to match the ID. The
    // second registration below shows that two IDs with the same first 256 characters still get
    // different keys.
    EXPECT_EQ(key.size(), 256);
    EXPECT_TRUE(key.startsWith(longId.left(200)));
    EXPECT_EQ(q.value(1).toString(), company.left(64));
    // 63 'r' plus the emoji's two UTF-16 units makes 65 units. The 64-character limit is therefore
    // counted so that a surrogate pair is never split.
    EXPECT_EQ(q.value(2).toString(), QString(63, u'r') + QStringLiteral("😀"));
    // 300 + 11 = 311 characters, cut to 256.
    EXPECT_EQ(q.value(3).toString().size(), 256);
    EXPECT_EQ(q.value(4).toString(), QString(256, QChar(0x4EF6)));
    EXPECT_EQ(archive.storedBytes(key), readAll(path)) << "the mail file stays whole";

    // The same mail again finds its row; an ID that differs only past the
    // cut is another mail.
    EXPECT_EQ(registrar.registerMessage(input).outcome, RegistrationOutcome::Updated);
    RegistrationInput other = input;
    // This ID matches the first one up to position 297 ("@example." included) and differs only
    // after the 256-character cut.
    other.record.Message_ID = u'<' + QString(296, u'x') + QStringLiteral("@example.com>");
    EXPECT_EQ(registrar.registerMessage(other).outcome, RegistrationOutcome::Stored);
    EXPECT_EQ(archive.count("Message_IdxTbl"), 2);
    EXPECT_EQ(archive.count("Message_DatTBL"), 2);
}

}  // namespace
