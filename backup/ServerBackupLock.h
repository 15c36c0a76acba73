#pragma once
// The engine's own backup lock on an archive that a Firebird server on this
// machine holds open: while it is held the server keeps the database file
// unchanged and writes into a side file, so the file can be copied whole.
#include "archive/ConnectionTarget.h"

#include <QString>

namespace korvessa {

// True when `host` (a server setting such as "127.0.0.1" or "name/3050")
// names this machine, so that the server's database path is a path on this
// machine's disk. No name is looked up over the network.
bool serverIsOnThisMachine(const QString& host);

class ServerBackupLock {
public:
    explicit ServerBackupLock(ConnectionTarget target) : target_(std::move(target)) {}
    ~ServerBackupLock();
    ServerBackupLock(const ServerBackupLock&) = delete;
    ServerBackupLock& operator=(const ServerBackupLock&) = delete;

    // Connects on a connection of its own and locks; false with `error`.
    bool lock(QString* error);
    // Ends the lock, letting the server merge what it wrote meanwhile.
    bool unlock(QString* error);

private:
    ConnectionTarget target_;
    QString connectionName_;
};

// A copy taken under the lock still carries the locked state in its header
// and would look for the server's side file; the engine's backup tool marks
// it as a normal database. False with `error` when the tool cannot run.
bool fixUpLockedCopy(const QString& copy, QString* error);

}  // namespace korvessa
