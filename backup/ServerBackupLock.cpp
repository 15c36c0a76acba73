/*
 * Takes the Firebird engine's backup lock on an archive over a connection of its own, so that a
 * server holding the file open leaves it unchanged while it is copied. lock() registers a uniquely
 * named connection, opens it and runs "begin backup". On failure it removes the connection and
 * clears the name. An empty `connectionName_` therefore means "not locked", and unlock() and the
 * destructor both rely on that. fixUpLockedCopy runs the engine's nbackup tool on a copy taken
 * under the lock.
 */
#include "backup/ServerBackupLock.h"

#include "archive/ProcessWait.h"

#include <QAtomicInt>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace korvessa {
namespace {

// Each lock gets its own name, such as "korvessa-backup-lock-0" and then "-1", so two locks never
// share or remove each other's registered connection; the atomic counter keeps this true across
// threads.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("korvessa-backup-lock-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool execute(const QString& connectionName, const QString& statement, QString* error) {
    // Passing false fetches the registered connection without opening it, so the statement runs on
    // the connection lock() already opened.
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (query.exec(statement)) return true;
    *error = query.lastError().text();
    return false;
}

}  // namespace

bool serverIsOnThisMachine(const QString& host) {
    QString name = host.trimmed();
    // "name/3050" or "name/gds_db": the part after the slash is the port.
    name = name.left(name.indexOf(u'/') < 0 ? name.size() : name.indexOf(u'/'));
    // A bracketed IPv6 literal such as "[::1]" loses its brackets so that setAddress can parse it.
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    if (name.isEmpty()) return false;
    QHostAddress address;
    if (address.setAddress(name)) return address.isLoopback() || QNetworkInterface::allAddresses().contains(address);
    return name.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}

ServerBackupLock::~ServerBackupLock() {
    if (connectionName_.isEmpty()) return;
    QString ignored;
    // A lock left behind would make the server write into its side file
    // for good; a failed end was reported by unlock().
    unlock(&ignored);
}

bool ServerBackupLock::lock(QString* error) {
    connectionName_ = nextConnectionName();
    bool locked = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
        db.setHostName(target_.server());
        db.setDatabaseName(target_.path);
        db.setUserName(kArchiveUser);
        db.setPassword(kArchivePassword);
        if (!db.open()) *error = db.lastError().text();
        else locked = execute(connectionName_, QStringLiteral("alter database begin backup"), error);
    }
    // The block above has already dropped its `db` handle; removeDatabase warns about a connection
    // still in use while any handle is alive.
    if (locked) return true;
    // On failure the connection is closed, removed and its name cleared, so a later unlock() or
    // the destructor does nothing.
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
    return false;
}

bool ServerBackupLock::unlock(QString* error) {
    // Without a lock this returns true, so calling unlock() twice is harmless.
    if (connectionName_.isEmpty()) return true;
    const bool ended = execute(connectionName_, QStringLiteral("alter database end backup"), error);
    // The connection is torn down even when "end backup" failed; the result reports only that
    // statement.
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
    return ended;
}

bool fixUpLockedCopy(const QString& copy, QString* error) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("nbackup"));
    if (tool.isEmpty()) {
        *error = QStringLiteral("Firebirdのnbackupが見つかりません");
        return false;
    }
    bool TerminateState = false;
    // Only whether runHiddenAndWait succeeds is checked; `TerminateState` is passed in but never
    // read back.
    if (runHiddenAndWait(tool, {QStringLiteral("-F"), copy}, TerminateState)) return true;
    *error = tool + QStringLiteral(" を起動できません");
    return false;
}

}  // namespace korvessa
