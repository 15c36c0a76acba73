#include "backup/ArchiveInUse.h"

#include "archive/DatabaseFileFormat.h"
#include "archive/TDm_Ldb.h"

#include <QFileInfo>

namespace korvessa {

bool ArchiveInUse::holds(const QString& path) const {
    if (!dataModule_.isConnected() || !dataModule_.target().isEmbedded()) return false;
    const QString open = QFileInfo(dataModule_.target().path).canonicalFilePath();
    return !open.isEmpty() && open == QFileInfo(path).canonicalFilePath();
}

void ArchiveInUse::release() {
    dataModule_.disconnect();
    released_ = true;
}

bool ArchiveInUse::reopen(QString* error) {
    if (!released_) return true;
    released_ = false;
    if (dataModule_.connect()) return true;
    if (error) *error = dataModule_.lastError();
    return false;
}

QString ArchiveInUse::checkCopy(const QString& path) {
    return checkDatabaseFile(path);
}

}  // namespace korvessa
