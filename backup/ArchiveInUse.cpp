/*
 * Decides whether a file to back up is the archive the data module uses, and makes that file
 * copyable: an embedded archive is disconnected for the copy and connected again afterwards, while
 * a server's archive is held under a ServerBackupLock. The backup run calls holds, release,
 * checkCopy and reopen in that order. Between release and reopen, released_, listWasOpen_ and
 * serverLock_ record what must be undone.
 */
#include "backup/ArchiveInUse.h"

#include "archive/DatabaseFileFormat.h"
#include "archive/TDm_Ldb.h"

#include <QFileInfo>

namespace korvessa {
namespace {

// Compares canonical paths, so symlinks and "..", for example, do not hide a match. A missing file
// has an empty canonical path and never matches.
bool samePath(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

ArchiveInUse::~ArchiveInUse() = default;

// Only a non-embedded target whose host is this machine counts. A remote server's file is never
// treated as held.
bool ArchiveInUse::servedHere() const {
    const ConnectionTarget& target = dataModule_.target();
    return !target.isEmbedded() && serverIsOnThisMachine(target.host);
}

bool ArchiveInUse::holds(const QString& path) const {
    const ConnectionTarget& target = dataModule_.target();
    if (target.isEmbedded()) return dataModule_.isConnected() && samePath(target.path, path);
    return servedHere() && samePath(target.path, path);
}

bool ArchiveInUse::release(const QString& path, QString* error) {
    if (dataModule_.target().isEmbedded()) {
        // This is recorded before the disconnect, so that reopen knows whether to read the list
        // again.
        listWasOpen_ = dataModule_.FDTbl1().isOpen();
        dataModule_.disconnect();
        released_ = true;
        return true;
    }
    // The server's user owns its files; a copy this user cannot read is
    // refused before the server is locked for nothing.
    if (!QFileInfo(path).isReadable()) {
        *error = QStringLiteral("Firebirdサーバーが使うDBファイルをこのユーザーは読めません。"
                                "サーバー側でバックアップしてください");
        return false;
    }
    // If locking fails, the lock is reset, so that reopen and checkCopy act as if no lock had been
    // taken.
    serverLock_ = std::make_unique<ServerBackupLock>(dataModule_.target());
    QString reason;
    if (serverLock_->lock(&reason)) return true;
    serverLock_.reset();
    *error = QStringLiteral("Firebirdサーバーのバックアップ・ロックを掛けられないため、コピーしません: ") + reason;
    return false;
}

bool ArchiveInUse::reopen(QString* error) {
    // For a server archive, this program's connection was never closed, so reopening only means
    // unlocking. The lock is dropped even when unlocking fails.
    if (serverLock_) {
        QString reason;
        const bool unlocked = serverLock_->unlock(&reason);
        serverLock_.reset();
        if (!unlocked) *error = QStringLiteral("Firebirdサーバーのバックアップ・ロックを解除できません: ") + reason;
        return unlocked;
    }
    // A reopen with no release before it does nothing. released_ is cleared before connecting, so
    // a failed connect is not tried again by a later call.
    if (!released_) return true;
    released_ = false;
    if (!dataModule_.connect()) {
        *error = QStringLiteral("アーカイブを開き直せません: ") + dataModule_.lastError();
        return false;
    }
    // The list showed rows of the connection that was closed for the copy.
    if (listWasOpen_ && !dataModule_.FDTbl1().tryOpen()) {
        *error = QStringLiteral("アーカイブの一覧を読み直せません: ") + dataModule_.FDTbl1().lastError();
        return false;
    }
    return true;
}

QString ArchiveInUse::checkCopy(const QString& path) {
    // Only a copy made under the server lock goes through fixUpLockedCopy before the database
    // check.
    if (serverLock_) {
        QString error;
        if (!fixUpLockedCopy(path, &error)) return error;
    }
    return checkDatabaseFile(path);
}

}  // namespace korvessa
