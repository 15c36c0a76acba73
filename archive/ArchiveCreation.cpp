/*
 * Creates a new archive database through the Firebird client API, because the SQL driver cannot
 * create one. It then runs the compiled-in schema scripts one statement at a time, each committed
 * in its own transaction. The scripts are split the way isql splits them, following SET TERM. When
 * a statement fails, the new database is dropped, and for an embedded target its file is also
 * removed. The default-archive helpers fill in a path in the settings and create that file only
 * when it is missing.
 */
#include "archive/ArchiveCreation.h"

#include "app/Settings.h"
#include "archive/EmbeddedLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <ibase.h>

namespace korvessa {
namespace {

// fb_interpret moves the vector pointer on past each message and returns 0 after the last one.
// Every message in the status vector therefore ends up on its own line.
QString engineErrorText(const ISC_STATUS* status) {
    QString text;
    char buffer[1024];
    const ISC_STATUS* vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!text.isEmpty()) text += u'\n';
        text += QString::fromUtf8(buffer);
    }
    return text;
}

// One attachment made through the client library directly: the SQL driver
// cannot create a database.
class CreatedDatabase {
public:
    bool create(const ConnectionTarget& target) {
        // Quotes in the attach name are doubled so the name stays inside the SQL string literal.
        const QString sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' "
                                           "PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8")
                                .arg(QString(target.attachName()).replace(u'\'', QStringLiteral("''")),
                                     kArchiveUser, kArchivePassword);
        // CREATE DATABASE runs with a zero database handle and no transaction. On success, the
        // engine stores the new attachment in db_.
        return execute(nullptr, sql);
    }

    bool runInOwnTransaction(const QString& statement) {
        isc_tr_handle transaction = 0;
        if (isc_start_transaction(status_, &transaction, 1, &db_, 0, nullptr)) return false;
        if (!execute(&transaction, statement)) {
            // The rollback writes to its own status array, so the statement's error stays in
            // status_ for errorText.
            ISC_STATUS_ARRAY ignored;
            isc_rollback_transaction(ignored, &transaction);
            return false;
        }
        return isc_commit_transaction(status_, &transaction) == 0;
    }

    void drop() {
        if (!db_) return;
        ISC_STATUS_ARRAY ignored;
        // The drop's result is ignored, and db_ is cleared either way.
        isc_drop_database(ignored, &db_);
        db_ = 0;
    }

    bool detach() {
        if (!db_) return true;
        const bool ok = isc_detach_database(status_, &db_) == 0;
        // db_ is cleared even when detaching fails, so the destructor does not detach again.
        db_ = 0;
        return ok;
    }

    // An attachment still open on an early return is detached here.
    ~CreatedDatabase() { detach(); }

    QString errorText() const { return engineErrorText(status_); }

private:
    bool execute(isc_tr_handle* transaction, const QString& statement) {
        isc_tr_handle none = 0;
        const QByteArray text = statement.toUtf8();
        return isc_dsql_execute_immediate(status_, &db_, transaction ? transaction : &none,
                                          static_cast<unsigned short>(0), text.constData(),
                                          SQL_DIALECT_V6, nullptr) == 0;
    }

    isc_db_handle db_ = 0;
    ISC_STATUS_ARRAY status_{};
};

}  // namespace

namespace {

// The statements of a script as isql reads it: each ends at the terminator,
// which SET TERM changes (trigger bodies hold semicolons).
QStringList scriptStatements(const char* script) {
    QString text = QString::fromUtf8(script);
    // Line comments are removed first, so a terminator inside a comment cannot split a statement.
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    qsizetype at = 0;
    while (at < text.size()) {
        // Text after the last terminator still becomes one final statement.
        qsizetype end = text.indexOf(terminator, at);
        if (end < 0) end = text.size();
        const QString statement = text.mid(at, end - at).trimmed();
        at = end + terminator.size();
        const QRegularExpressionMatch term = setTerm.match(statement);
        // For "SET TERM ^ ;", the piece up to the current ';' is "SET TERM ^", so later pieces end
        // at '^'. "SET TERM ; ^" then restores the semicolon. SET TERM pieces are never returned
        // as statements.
        if (term.hasMatch()) terminator = term.captured(1);
        else if (!statement.isEmpty()) statements << statement;
    }
    return statements;
}

}  // namespace

QStringList archiveSchemaStatements() {
    // The order is the main schema first, then the signature slices, then the table of missing raw
    // rows.
    return scriptStatements(archiveSchemaText()) + signatureSliceStatements() + missingRawRowStatements();
}

QStringList signatureSliceStatements() {
    return scriptStatements(signatureSliceSchemaText());
}

QStringList missingRawRowStatements() {
    return scriptStatements(missingRawRowSchemaText());
}

bool runInOwnTransaction(const QSqlDatabase& db, const QString& statement, QString* error) {
    // transaction, commit and rollback need a non-const handle. The copy refers to the same
    // connection.
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        *error = connection.lastError().text();
        return false;
    }
    {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            connection.rollback();
            return false;
        }
    }
    if (connection.commit()) return true;
    *error = connection.lastError().text();
    // A failed commit is also rolled back, and its error text is kept.
    connection.rollback();
    return false;
}

bool createArchive(const ConnectionTarget& target, QString* error) {
    // Only for an embedded target is the engine's lock folder set up and an existing file refused.
    if (target.isEmbedded()) {
        useOwnEngineLockFolder();
        if (QFileInfo::exists(target.path)) {
            *error = QStringLiteral("%1: the file already exists").arg(target.path);
            return false;
        }
    }
    CreatedDatabase database;
    if (!database.create(target)) {
        *error = database.errorText();
        return false;
    }
    // Pages are written through to the disk (the engine's forced writes, on
    // by default): a crash of the whole system then cannot leave an archive
    // of years half written, which is worth more than a faster bulk import.
    for (const QString& statement : archiveSchemaStatements()) {
        if (!database.runInOwnTransaction(statement)) {
            *error = database.errorText();
            database.drop();
            // Because the drop's result is ignored, an embedded file is also removed by its path.
            if (target.isEmbedded()) QFile::remove(target.path);
            return false;
        }
    }
    // A detach failure is reported, but the created database is not dropped.
    if (!database.detach()) {
        *error = database.errorText();
        return false;
    }
    return true;
}

bool fillInDefaultArchive(Settings& settings, const AppFolders& folders) {
    // Returns false without changing anything when a path is already set, or when the host alone
    // does not make the target embedded.
    if (!settings.Ldb_Path1.isEmpty() || !ConnectionTarget{settings.Ldb_Host1, {}}.isEmbedded()) return false;
    settings.Ldb_Path1 = defaultArchivePath(folders);
    // The data folder is created so that the default file can be created in it later.
    QDir().mkpath(folders.MyAppDataPath);
    return true;
}

bool createMissingDefaultArchive(const Settings& settings, QString* error) {
    // An existing file counts as success, whatever it holds.
    if (QFileInfo::exists(settings.Ldb_Path1)) return true;
    return createArchive({settings.Ldb_Host1, settings.Ldb_Path1}, error);
}

bool useDefaultArchiveWhenUnset(Settings& settings, const AppFolders& folders, QString* error) {
    // When nothing was filled in, no file is created and the result is true. Otherwise the result
    // is whether the default file exists or could be created.
    return !fillInDefaultArchive(settings, folders) || createMissingDefaultArchive(settings, error);
}

}  // namespace korvessa
