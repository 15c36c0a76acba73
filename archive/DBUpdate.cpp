/*
 * Turns a mail into the values of its two archive rows and writes them. prepareMessage does all
 * the work that needs no database and returns either values keyed by parameter name or a failure.
 * MessageRegistrar then writes the index row and the raw row, each by insert with update as
 * fallback, inside a unit. A unit is either a transaction of its own or, during a batch, a
 * savepoint in the batch's transaction. Prepared statements are created lazily and dropped at
 * every transaction boundary, and after a commit the signature slices are built, with a failure
 * there turned into a warning.
 */
#include "archive/DBUpdate.h"

#include "app/UserDialogs.h"
#include "archive/ArchiveMessages.h"
#include "archive/BodySignature.h"
#include "archive/BodySignatureStore.h"
#include "archive/ColumnFit.h"
#include "archive/NamedStatement.h"
#include "archive/slices/SliceBuilder.h"
#include "archive/slices/SliceStore.h"
#include "mailread/RecordReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace korvessa {
namespace {

// The search signature is written with the index row when the archive keeps
// one, so that a message costs one statement per row.
QString indexInsertText(bool withSignature) {
    // %1 and %2 add the column and its parameter together, so both lists stay in step. Without a
    // signature both are empty.
    return QStringLiteral(
               "insert into Message_IdxTbl (Message_ID,Message_Date,Account_Key,Sender_Name,Sender_Address,"
               "Recieve_Name,Recieve_Address,Message_Subject,Message_dtype,Message_ftype,MailBody%1) values "
               "(:Message_ID,:Message_Date,:Account_Key,:Sender_Name,:Sender_Address,:Recieve_Name,"
               ":Recieve_Address,:Message_Subject,:Message_dtype,:Message_ftype,:MailBody%2)")
        .arg(withSignature ? QStringLiteral(",Body_Sig") : QString(),
             withSignature ? QStringLiteral(",:Body_Sig") : QString());
}
// Message_ID and Message_Date are not set here. The row is matched through the old_ parameters,
// which insertOrUpdate fills from the new key.
QString indexUpdateText(bool withSignature) {
    return QStringLiteral(
               "update Message_IdxTbl set Account_Key = :Account_Key,Sender_Name  = :Sender_Name,Sender_Address = "
               ":Sender_Address,Recieve_Name = :Recieve_Name, Recieve_Address  = :Recieve_Address,Message_Subject = "
               ":Message_Subject,Message_dtype = :Message_dtype, Message_ftype = :Message_ftype, MailBody  = "
               ":MailBody%1 where Message_ID = :old_Message_ID and Message_Date = :old_Message_Date")
        .arg(withSignature ? QStringLiteral(", Body_Sig = :Body_Sig") : QString());
}
const QString kRawInsert = QStringLiteral(
    "insert into Message_DatTBL (Message_ID,Message_Date,Message_FileName,Message_FileExt,MailDat) values "
    "(:Message_ID,:Message_Date,:Message_FileName,:Message_FileExt,:MailDat) ");
const QString kRawUpdate = QStringLiteral(
    "update Message_DatTBL set Message_FileName = :Message_FileName,Message_FileExt = :Message_FileExt,MailDat = "
    ":MailDat where Message_ID = :old_Message_ID and Message_Date = :old_Message_Date");

// The comparison ignores case: ".EML" gives "1", ".msg" gives "2", and any other or empty
// extension gives "0".
QString fileTypeOf(const QString& extension) {
    if (extension.compare(QStringLiteral(".eml"), Qt::CaseInsensitive) == 0) return QStringLiteral("1");
    if (extension.compare(QStringLiteral(".msg"), Qt::CaseInsensitive) == 0) return QStringLiteral("2");
    return QStringLiteral("0");
}

// The suffix is the text after the last dot, so "a.tar.gz" gives ".gz". A name without a dot gives
// an empty extension, not a lone dot.
QString extensionOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// ok means the row is stored, updated means the insert failed and the update path ran, and
// engineText is the reason reported on failure.
struct Write {
    bool ok;
    bool updated;
    QString engineText;
};

// An insert, and when it fails the update of the row with the same key. An
// update that finds no row has stored nothing, so it counts as a failure
// with the insert's reason.
Write insertOrUpdate(NamedStatement& inserting, const QSqlDatabase& db, const QString& update, QVariantMap values) {
    // values is a copy, so the old_ keys added below never reach the caller's map.
    if (inserting.exec(values)) return {true, false, {}};
    const QString insertError = inserting.engineErrorText();
    values.insert(QStringLiteral("old_Message_ID"), values.value(QStringLiteral("Message_ID")));
    values.insert(QStringLiteral("old_Message_Date"), values.value(QStringLiteral("Message_Date")));
    // The update is prepared anew for each fallback; only the inserts are kept in Statements.
    NamedStatement updating(db, update);
    if (!updating.exec(values)) return {false, true, updating.engineErrorText()};
    // If no row matches a key that the insert rejected, the insert failed for another reason, and
    // that reason is the one reported.
    if (updating.rowsAffected() < 1) return {false, true, insertError};
    return {true, true, {}};
}

const QString kSavepointName = QStringLiteral("KORVESSA_MESSAGE");

}  // namespace

PreparedMessage prepareMessage(const RegistrationInput& input, bool withBodySignature) {
    const BibliographicRecord& r = input.record;
    // An unreadable date refuses the mail before its file is touched. The date is part of the key,
    // so no row could be written without it.
    const QDateTime date = parseMessageDate(r.Message_Date);
    if (!date.isValid())
        return {{}, {RegistrationOutcome::InputUnreadable, archivetext::DateUnreadable.arg(r.Message_Date)}};
    // The file is read before anything is written, so that a file that
    // vanished leaves the archive untouched.
    QByteArray bytes;
    if (input.rawBytes) {
        bytes = *input.rawBytes;
    } else {
        QFile raw(input.rawFile);
        if (!raw.open(QIODevice::ReadOnly))
            return {{}, {RegistrationOutcome::InputUnreadable,
                         archivetext::RawFileUnopenable.arg(input.rawFile, raw.errorString())}};
        bytes = raw.readAll();
        // The device's error is checked after readAll so that a partly read file never reaches the
        // archive.
        if (raw.error() != QFileDevice::NoError)
            return {{}, {RegistrationOutcome::InputUnreadable,
                         archivetext::RawFileUnreadable.arg(input.rawFile, raw.errorString())}};
    }

    const QString fileName = QFileInfo(input.rawFile).fileName().trimmed();
    const QString extension = extensionOf(fileName).trimmed();
    // A text longer than its column is cut rather than the mail refused;
    // the key is cut so that it stays unique and the same on every import.
    namespace len = columnlength;
    // Message_dtype keeps only the first digit of the body kind's number. MailBody and MailDat are
    // stored uncut.
    PreparedMessage prepared{
        {
            {QStringLiteral("Message_ID"), storedMessageId(r.Message_ID)},
            {QStringLiteral("Message_Date"), date},
            {QStringLiteral("Account_Key"), cutToColumn(r.Account_Key, len::AccountKey)},
            {QStringLiteral("Sender_Name"), cutToColumn(r.Sender_Name, len::Name)},
            {QStringLiteral("Sender_Address"), cutToColumn(r.Sender_Address, len::Address)},
            {QStringLiteral("Recieve_Name"), cutToColumn(r.Recieve_Name, len::Name)},
            {QStringLiteral("Recieve_Address"), cutToColumn(r.Recieve_Address, len::Address)},
            {QStringLiteral("Message_Subject"), cutToColumn(r.Message_Subject, len::Subject)},
            {QStringLiteral("Message_dtype"), QString::number(static_cast<int>(r.mDatType)).left(1)},
            {QStringLiteral("Message_ftype"), fileTypeOf(extension)},
            {QStringLiteral("MailBody"), r.MailBody},
            {QStringLiteral("Message_FileName"), cutToColumn(fileName, len::FileName)},
            {QStringLiteral("Message_FileExt"), cutToColumn(extension, len::FileExt)},
            {QStringLiteral("MailDat"), bytes},
        },
        {RegistrationOutcome::Stored, {}}};
    // The signature is added only when the column exists, because only then do the statement texts
    // carry :Body_Sig.
    if (withBodySignature) prepared.values.insert(QStringLiteral("Body_Sig"), bodySignature(r.MailBody));
    return prepared;
}

// The statements of one unit or one batch.
class MessageRegistrar::Statements {
public:
    Statements(const QSqlDatabase& db, bool withSignature)
        : indexInsert(db, indexInsertText(withSignature)), rawInsert(db, kRawInsert), savepoint(db), release(db),
          undo(db) {}

    // A savepoint statement, prepared on its first run.
    static bool run(QSqlQuery& query, const QString& text, QString* error) {
        // A lastQuery equal to the text means the query is already prepared, so it runs without
        // being prepared again. The error reported is the engine's part of the error.
        if ((query.lastQuery() == text || query.prepare(text)) && query.exec()) return true;
        if (error) *error = query.lastError().databaseText();
        return false;
    }

    NamedStatement indexInsert;
    NamedStatement rawInsert;
    QSqlQuery savepoint;
    QSqlQuery release;
    QSqlQuery undo;
};

// Both capabilities are read from the catalogue once, so a column added while the registrar lives
// is not seen.
MessageRegistrar::MessageRegistrar(QSqlDatabase db)
    : db_(std::move(db)), bodySignatures_(hasBodySignatures(db_)), slices_(hasSignatureSlices(db_)) {}

MessageRegistrar::~MessageRegistrar() = default;

MessageRegistrar::Statements& MessageRegistrar::statements() {
    // Created on first use after each reset, so the statements are prepared inside whichever
    // transaction is current at that moment.
    if (!statements_) statements_ = std::make_unique<Statements>(db_, bodySignatures_);
    return *statements_;
}

RegistrationResult MessageRegistrar::registerMessage(const RegistrationInput& input) {
    return writeMessage(prepareMessage(input, bodySignatures_));
}

RegistrationResult MessageRegistrar::writeMessage(const PreparedMessage& message) {
    if (message.failed()) return message.failure;
    QString error;
    if (!beginUnit(&error)) return {RegistrationOutcome::DatabaseFailed, archivetext::IndexRowFailed + error};
    // The index row is written first and the raw row second. If either fails, the unit is
    // abandoned and the earlier row is undone with it.
    const Write index = insertOrUpdate(statements().indexInsert, db_, indexUpdateText(bodySignatures_), message.values);
    if (!index.ok) {
        abandonUnit();
        return {RegistrationOutcome::DatabaseFailed, archivetext::IndexRowFailed + index.engineText};
    }
    const Write rawRow = insertOrUpdate(statements().rawInsert, db_, kRawUpdate, message.values);
    if (!rawRow.ok) {
        abandonUnit();
        return {RegistrationOutcome::DatabaseFailed, archivetext::RawRowFailed};
    }
    if (!endUnit(&error)) return {RegistrationOutcome::DatabaseFailed, archivetext::IndexRowFailed + error};
    // Outside a batch the unit's commit was the archive commit, so slices are built now. Inside a
    // batch they wait for commitBatch.
    return {index.updated ? RegistrationOutcome::Updated : RegistrationOutcome::Stored, {},
            inBatch_ ? QString() : buildSlices()};
}

bool MessageRegistrar::beginBatch(QString* error) {
    // Statements from the previous transaction are dropped before the new one starts. error must
    // not be null here or in commitBatch.
    statements_.reset();
    QSqlDatabase db = db_;
    if (!db.transaction()) {
        *error = db.lastError().databaseText();
        return false;
    }
    inBatch_ = true;
    return true;
}

bool MessageRegistrar::commitBatch(QString* error, QString* warning) {
    // The flag is cleared before the commit, so even after a failed commit the next message starts
    // its own transaction.
    inBatch_ = false;
    statements_.reset();
    QSqlDatabase db = db_;
    if (db.commit()) {
        *warning = buildSlices();
        return true;
    }
    *error = db.lastError().databaseText();
    // A failed commit rolls back the whole batch: every message written since beginBatch is lost,
    // not only the last.
    db.rollback();
    return false;
}

// A block that fails to build costs the search only speed: its numbers stay
// pending, every search reads them whole, and the next commit tries again.
QString MessageRegistrar::buildSlices() {
    QString error;
    // An archive without slices has nothing to build. A negative count from buildCompleteBlocks is
    // the failure.
    if (!slices_ || buildCompleteBlocks(db_, &error) >= 0) return {};
    return archivetext::SlicesNotBuilt.arg(error);
}

bool MessageRegistrar::beginUnit(QString* error) {
    // Inside a batch, a unit is a savepoint in the open transaction, always under the same fixed
    // name.
    if (inBatch_)
        return Statements::run(statements().savepoint, QStringLiteral("savepoint ") + kSavepointName, error);
    // Outside a batch, each message gets its own transaction, so the statements from the last one
    // are dropped first.
    statements_.reset();
    QSqlDatabase db = db_;
    if (db.transaction()) return true;
    *error = db.lastError().databaseText();
    return false;
}

bool MessageRegistrar::endUnit(QString* error) {
    if (inBatch_) {
        const QString text = QStringLiteral("release savepoint ") + kSavepointName + QStringLiteral(" only");
        if (Statements::run(statements().release, text, error)) return true;
        // A release that fails rolls back to the savepoint. That message is left out, but the
        // batch stays open.
        abandonUnit();
        return false;
    }
    statements_.reset();
    QSqlDatabase db = db_;
    if (db.commit()) return true;
    *error = db.lastError().databaseText();
    // The transaction is rolled back after a failed commit so the connection is not left holding
    // it.
    db.rollback();
    return false;
}

void MessageRegistrar::abandonUnit() {
    if (inBatch_) {
        // The rollback's own error is ignored; the caller reports the failure that led here.
        Statements::run(statements().undo, QStringLiteral("rollback to savepoint ") + kSavepointName, nullptr);
        return;
    }
    statements_.reset();
    QSqlDatabase db = db_;
    db.rollback();
}

RegistrationResult registerAndReport(const QSqlDatabase& db, const RegistrationInput& input, UserDialogs& dialogs) {
    dialogs.setStatusText(archivetext::Registering);
    // A fresh registrar is made on each call, so the archive's columns are read from the catalogue
    // every time and no batch is ever open.
    const RegistrationResult result = MessageRegistrar(db).registerMessage(input);
    if (!result.failed()) {
        dialogs.setStatusText(archivetext::Registered);
        if (!result.warning.isEmpty()) dialogs.showMessage(result.warning);
        return result;
    }
    dialogs.showMessage(result.message);
    // The status is cleared only for a retryable failure. An unreadable input leaves the
    // registering text in place.
    if (result.retryable()) dialogs.setStatusText(QString());
    return result;
}

}  // namespace korvessa
