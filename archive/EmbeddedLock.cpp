/*
 * Sets up the engine's lock folder for the process and holds the "Semafore" file beside an
 * embedded archive with a non-blocking exclusive flock; the open descriptor alone marks whether
 * this instance holds it.
 */
#include "archive/EmbeddedLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvessa {

void useOwnEngineLockFolder() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK")) return;
    // The folder is named per user id: user id 1000 gets "korvessa-firebird-1000" under the temp
    // folder. If it already exists, mkdir fails and the variable is still set.
    const QString folder = QDir::tempPath() + QStringLiteral("/korvessa-firebird-%1").arg(getuid());
    const QByteArray encoded = QFile::encodeName(folder);
    // Private to this user: the engine's lock tables say which files are open.
    ::mkdir(encoded.constData(), 0700);
    qputenv("FIREBIRD_LOCK", encoded);
}

SemaforeLock::~SemaforeLock() {
    release();
}

bool SemaforeLock::acquire(const QString& databasePath) {
    // A second acquire first drops the lock of the first and deletes its file.
    release();
    const QFileInfo database(databasePath);
    if (!database.exists()) return false;
    path_ = database.absolutePath() + QStringLiteral("/Semafore");
    const QByteArray encoded = QFile::encodeName(path_);
    const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SemaforeLock::release() {
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace korvessa
