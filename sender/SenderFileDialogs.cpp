/*
 * Folder and file name rules shared by the sender's open and save dialogs.
 */
#include "sender/SenderFileDialogs.h"

#include "app/AppFolders.h"

#include <QFileInfo>

namespace korvessa {

QString senderDialogFolder(const QString& LData_Path, const AppFolders& folders) {
    return LData_Path.isEmpty() ? folders.MyAppDataPath : LData_Path;
}

QString withDefaultSuffix(const QString& path, const QString& suffix) {
    // "memo" becomes "memo.rtf"; "memo.txt" stays as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + u'.' + suffix : path;
}

}  // namespace korvessa
