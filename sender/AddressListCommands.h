#pragma once
// The commands of the sender's address list and the state the view shows
// for them: the selection, which commands are enabled, the caption of the
// check-all toggle. The view calls these from its handlers (Button18Click
// add, Button4Click delete, Button6Click up, Button8Click down, Button3Click
// clear, Button17Click toggle, Button14Click load, Button15Click save,
// Button27Click edit, Edit12Change, CheckListBox1Click, CheckListBox1Enter).
#include "sender/AddressList.h"

#include <QString>

namespace korvessa {
struct AppFolders;
class UserDialogs;

inline const QString kCheckAllCaption = QStringLiteral("全選択");
inline const QString kUncheckAllCaption = QStringLiteral("全解除");
inline const QString kOwnAddressProtectedMessage = QStringLiteral("My MailAddressは削除できません");
inline const QString kClearListQuestion =
    QStringLiteral("※（My MailAddress）を除く全てのリストを削除します。\r\n処理を行いますか？");
inline const QString kListNotUtf8Message = QStringLiteral("utf-8文字コードセットで保存してください");
inline const QString kAddressListFilter = QStringLiteral("Txtファイル(*.txt)");

class AddressListCommands {
public:
    // `ownAddress` is My_MailAddressStr and `LData_Path` the dialogs' last
    // folder; both are read when a command runs, and the folder is updated.
    AddressListCommands(AddressList& list, const QString& ownAddress, QString& LData_Path, const AppFolders& folders,
                        UserDialogs& dialogs);

    int selected = -1;  // the selected entry, -1 for none
    bool addEnabled = false;
    bool deleteEnabled = false;
    bool upEnabled = false;
    bool downEnabled = false;
    bool loadEnabled = true;
    bool editEnabled = true;
    QString toggleCaption;

    void entryFieldChanged(const QString& text);
    // Selects the entry and returns its text for the entry field.
    QString selectEntry(int index);
    void listFocused() { deleteEnabled = true; }

    void addEntry(const QString& fieldText);
    void deleteEntry();
    void moveUp();
    void moveDown();
    void clearList();
    void toggleAllChecks();
    void loadFromFile();
    void saveToFile();
    // Writes the side file, lets the user edit it in the associated program
    // and reads it back.
    void editInAssociatedProgram();

private:
    int target() const { return selected >= 0 ? selected : 0; }

    AddressList& list_;
    const QString& ownAddress_;
    QString& lDataPath_;
    const AppFolders& folders_;
    UserDialogs& dialogs_;
};

}  // namespace korvessa
