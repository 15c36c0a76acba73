#pragma once
// What the address list's and the template's file dialogs share.
#include <QString>

namespace korvessa {
struct AppFolders;

// The folder last used by these dialogs, or the data folder the first time.
QString senderDialogFolder(const QString& LData_Path, const AppFolders& folders);
// A chosen name without an extension gets `suffix` ("txt", "rtf").
QString withDefaultSuffix(const QString& path, const QString& suffix);

}  // namespace korvessa
