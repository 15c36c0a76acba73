#pragma once
// Guards against two users of one embedded archive file.
#include <QString>

namespace korvessa {

// The embedded engine keeps its lock files in /tmp/firebird, which belongs to
// whoever used Firebird first on the machine; every later user would fail
// with "Permission denied". Points FIREBIRD_LOCK at a folder of this user's
// own unless the environment already names one. Must run before the first
// attach of the process.
void useOwnEngineLockFolder();

// The "Semafore" file beside an embedded archive: held while this instance
// runs, so that the database settings can tell another instance is using the
// file.
class SemaforeLock {
public:
    SemaforeLock() = default;
    ~SemaforeLock();
    SemaforeLock(const SemaforeLock&) = delete;
    SemaforeLock& operator=(const SemaforeLock&) = delete;

    // Opens or creates "Semafore" in the folder of `databasePath` and takes an
    // exclusive lock on it. False when another holder has it or it cannot be
    // made. Does nothing when the database file does not exist.
    bool acquire(const QString& databasePath);
    // Gives the lock up and deletes the file. Only the holder deletes it: the
    // file of another instance is left alone.
    void release();
    bool Semafore_Flg() const { return fd_ >= 0; }
    QString path() const { return path_; }

private:
    int fd_ = -1;
    QString path_;
};

}  // namespace korvessa
