#pragma once
#include <QString>

namespace korvessa {
class UserDialogs;

// Removes a folder with everything in it. A folder that stays behind is
// reported with "フォルダーが残されています"; the caller goes on either way.
bool RemoveFolderTree(const QString& folder, UserDialogs& dialogs);

}  // namespace korvessa
