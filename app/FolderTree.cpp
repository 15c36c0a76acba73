/*
 * Removes a folder tree; a missing folder counts as done, and one that stays is reported.
 */
#include "app/FolderTree.h"

#include "app/UserDialogs.h"

#include <QDir>

namespace korvessa {

bool RemoveFolderTree(const QString& folder, UserDialogs& dialogs) {
    QDir dir(folder);
    if (!dir.exists()) return true;
    if (dir.removeRecursively()) return true;
    dialogs.showMessage(QStringLiteral("フォルダーが残されています"));
    return false;
}

}  // namespace korvessa
