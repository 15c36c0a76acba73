#pragma once
// "名前をつけて保存" and "規定のプログラムで開く" on an item of either
// attachment list: the content behind the item is written where the user
// chooses, or into the WorkFolder and opened with the desktop's program.
#include "app/AppFolders.h"
#include "mailread/ListedPart.h"
#include "session/MainWindowViews.h"

#include <QString>

namespace korvessa {
class UserDialogs;
struct SaveDialogFilters;

namespace attachmenttext {
inline const QString NoProgram = QStringLiteral("このファイルは起動できる規定のプログラムがありません");
inline const QString SaveDataMissing = QStringLiteral("Save Data がみつかりません\r\nプログラムの修正が必要です");
inline const QString AscNotSupported = QStringLiteral("ascファイルは未対応です");
}  // namespace attachmenttext

class AttachmentActions {
public:
    // `first` and `second` give the content behind the items of the two
    // lists; files unpacked from TNEF attachments are found in their folder.
    AttachmentActions(const AppFolders& folders, UserDialogs& dialogs, SaveDialogFilters& saveFilters,
                      const ListedParts& first, const ListedParts& second);

    // The mail shown; an Outlook item (".msg") cannot save ".asc" items.
    void setMailFile(const QString& path) { mailFile_ = path; }

    // "名前をつけて保存" and "規定のプログラムで開く": the variant of the
    // list on the selected tab `tab`; nothing on other tabs. The items are
    // the selected items of the two lists.
    void SavetoDiskExecute(Page tab, const ListedItem& first, const ListedItem& second);
    void OpenWithExecute(Page tab, const ListedItem& first, const ListedItem& second, bool tnefFlg);

    // An empty caption means no item is selected.
    void SaveToDiskA1Execute(const ListedItem& item);
    void SaveToDiskA2Execute(const ListedItem& item);
    void OpenWithA1Execute(const ListedItem& item);
    // `tnefFlg`: the second list holds the files of a TNEF attachment.
    void OpenWithA2Execute(const ListedItem& item, bool tnefFlg);

    // The file last written for opening; removed when the lists are emptied.
    const QString& executeFile() const { return ExecuteFile; }
    // Removes the file last written for opening (the lists were emptied).
    void removeExecuteFile();

private:
    // Writes the part behind `item` to `path`; a failure is shown.
    bool savePart(const ListedParts& parts, const ListedItem& item, const QString& path);

    AppFolders folders_;
    UserDialogs& dialogs_;
    SaveDialogFilters& saveFilters_;
    const ListedParts& first_;
    const ListedParts& second_;
    QString mailFile_;
    QString ExecuteFile;
};

}  // namespace korvessa
