#pragma once
// Registration: the message just read goes into the archive as one index row
// and one raw-file row, or, when its key is stored already, overwrites both.
// The two rows are written as one unit: a message is stored whole or not at
// all.
#include "mailread/BibliographicRecord.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace korvessa {
class UserDialogs;

struct RegistrationInput {
    // The eight texts as the fields show them (the user may have edited
    // them), with the body text and the kind of body shown.
    BibliographicRecord record;
    // The mail file read last; its name, extension and bytes are stored.
    QString rawFile;
    // Its bytes, when the reader has them already; else the file is read
    // when the message is registered.
    std::optional<QByteArray> rawBytes = std::nullopt;
};

enum class RegistrationOutcome {
    Stored,
    Updated,
    InputUnreadable,  // the date text or the mail file: a retry fails alike
    DatabaseFailed,   // nothing written; a retry may succeed
};

struct RegistrationResult {
    RegistrationOutcome outcome = RegistrationOutcome::DatabaseFailed;
    QString message;  // for a failure: what the user is told
    // For a message stored: what went wrong after its commit that the user
    // should still hear of (the message itself is safe).
    QString warning;
    bool failed() const {
        return outcome == RegistrationOutcome::InputUnreadable || outcome == RegistrationOutcome::DatabaseFailed;
    }
    // A failure that a retry may mend: the command stays available.
    bool retryable() const { return outcome == RegistrationOutcome::DatabaseFailed; }
};

// A message made ready for writing: everything registration works out
// without the database (the date read, the file read, the texts cut to their
// columns, the body's search signature), so that a bulk import can do it on
// another thread while the message before is written.
struct PreparedMessage {
    QVariantMap values;          // by the statements' parameter names
    RegistrationResult failure;  // set when the input cannot be registered
    bool failed() const { return failure.failed(); }
};

// `withBodySignature`: the archive keeps a search signature per body.
PreparedMessage prepareMessage(const RegistrationInput& input, bool withBodySignature);

// The statement object `FDQry` of the data module, used for registration.
class MessageRegistrar {
public:
    explicit MessageRegistrar(QSqlDatabase db);
    ~MessageRegistrar();

    // prepareMessage, then writeMessage.
    RegistrationResult registerMessage(const RegistrationInput& input);
    bool keepsBodySignatures() const { return bodySignatures_; }
    // Writes both rows of a prepared message as one unit.
    RegistrationResult writeMessage(const PreparedMessage& message);

    // Between these, messages share one transaction, each message still
    // whole or not at all: a bulk import commits in batches. A commit that
    // succeeded can still bring a `warning` (see RegistrationResult).
    bool beginBatch(QString* error);
    bool commitBatch(QString* error, QString* warning);
    bool inBatch() const { return inBatch_; }

private:
    class Statements;

    Statements& statements();
    bool beginUnit(QString* error);
    bool endUnit(QString* error);
    void abandonUnit();
    // After a commit: builds the signature slices of the blocks it
    // completed. Returns the warning when that failed.
    QString buildSlices();

    QSqlDatabase db_;
    bool bodySignatures_;  // the archive keeps a search signature per body
    bool slices_;          // and the signature slices
    bool inBatch_ = false;
    // Prepared on first use and kept for the batch: a statement of this
    // driver belongs to the transaction it was prepared in.
    std::unique_ptr<Statements> statements_;
};

// Registration as the command "DB更新" runs it: the progress and result in
// the status panel, a failure's message to the user.
RegistrationResult registerAndReport(const QSqlDatabase& db, const RegistrationInput& input, UserDialogs& dialogs);

}  // namespace korvessa
