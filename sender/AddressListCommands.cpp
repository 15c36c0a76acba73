/*
 * Backs the address-list editor. Each handler changes the AddressList and sets the public state
 * the view reads back: the selected index, which buttons are enabled, and the caption of the
 * check-all toggle. Loading, saving and editing go through dialogs and files. The chosen folder is
 * written back into the caller's path, so later dialogs open there. The own address cannot be
 * deleted and is kept when the list is cleared.
 */
#include "sender/AddressListCommands.h"

#include "app/AppFolders.h"
#include "app/Delay.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "sender/AddressListFile.h"
#include "app/OpenWithDefault.h"
#include "sender/SenderFileDialogs.h"
#include "sender/TextTrim.h"

#include <QFileInfo>

namespace korvessa {

AddressListCommands::AddressListCommands(AddressList& list, const QString& ownAddress, QString& LData_Path,
                                         const AppFolders& folders, UserDialogs& dialogs)
    : toggleCaption(list.anyUnchecked() ? kCheckAllCaption : kUncheckAllCaption),
      list_(list),
      ownAddress_(ownAddress),
      lDataPath_(LData_Path),
      folders_(folders),
      dialogs_(dialogs) {}

void AddressListCommands::entryFieldChanged(const QString& text) {
    if (text.isEmpty()) selected = -1;
    else if (!list_.contains(trimLowCodes(text))) addEnabled = true;
}

QString AddressListCommands::selectEntry(int index) {
    selected = index;
    upEnabled = index > 0;
    downEnabled = index < list_.count() - 1;
    return list_.entry(index);
}

void AddressListCommands::addEntry(const QString& fieldText) {
    const QString text = trimLowCodes(fieldText);
    // Blank text, a lone ideographic space and text already in the list are ignored, so adding
    // here never creates a duplicate.
    if (text.isEmpty() || text == QStringLiteral("\u3000") || list_.contains(text)) return;
    list_.append(text);
}

void AddressListCommands::deleteEntry() {
    if (list_.count() > 0) {
        const int index = target();
        if (list_.entry(index) == ownAddress_) {
            dialogs_.showMessage(kOwnAddressProtectedMessage);
        } else {
            list_.remove(index);
            selected = -1;
        }
    }
    deleteEnabled = true;
}

void AddressListCommands::moveUp() {
    const int index = target();
    if (index > 0 && index < list_.count()) {
        list_.exchange(index, index - 1);
        selected = index - 1;
    }
    // After a move from index to index - 1, moving up again needs index - 1 > 0, which is the same
    // as index > 1.
    upEnabled = index > 1;
    downEnabled = true;
}

void AddressListCommands::moveDown() {
    const int index = target();
    if (index < list_.count() - 1) {
        list_.exchange(index, index + 1);
        selected = index + 1;
    }
    upEnabled = true;
    // The moved entry now sits at index + 1, and it has a successor only while index + 1 < count -
    // 1.
    downEnabled = index < list_.count() - 2;
}

void AddressListCommands::clearList() {
    if (!dialogs_.askYesNo(kClearListQuestion, false)) return;
    // Clearing leaves only the own address, unchecked, when there is one.
    list_.replaceAll(ownAddress_.isEmpty() ? QStringList() : QStringList{ownAddress_});
    selected = -1;
}

void AddressListCommands::toggleAllChecks() {
    if (list_.count() == 0) return;
    selected = -1;
    const bool checkAll = toggleCaption == kCheckAllCaption;
    list_.setAllChecked(checkAll);
    toggleCaption = checkAll ? kUncheckAllCaption : kCheckAllCaption;
}

void AddressListCommands::loadFromFile() {
    loadEnabled = false;
    FileDialogRequest request;
    request.folder = senderDialogFolder(lDataPath_, folders_);
    request.filters = QStringList{kAddressListFilter};
    const FileChoice choice = dialogs_.chooseFilesToOpen(request);
    if (!choice.files.isEmpty()) {
        // The folder is remembered even when the file then fails to read.
        lDataPath_ = choice.folder();
        if (const auto entries = readAddressListFile(choice.files.first())) {
            list_.replaceAll(*entries);
            selected = -1;
        } else {
            dialogs_.showMessage(kListNotUtf8Message);
        }
    }
    toggleCaption = kCheckAllCaption;
    loadEnabled = true;
}

void AddressListCommands::saveToFile() {
    FileDialogRequest request;
    request.folder = senderDialogFolder(lDataPath_, folders_);
    request.filters = QStringList{kAddressListFilter};
    const QString chosen = dialogs_.chooseFileToSave(request);
    if (chosen.isEmpty()) return;
    lDataPath_ = QFileInfo(chosen).absolutePath();
    const QString error = writeAddressListFile(withDefaultSuffix(chosen, QStringLiteral("txt")), list_.entries());
    if (!error.isEmpty()) dialogs_.showMessage(error);
}

void AddressListCommands::editInAssociatedProgram() {
    editEnabled = false;
    const QString sideFile = folders_.sideFile(sidefile::MailAddressList);
    // A failure here only ends the edit; the list stays as it was.
    if (writeAddressListFile(sideFile, list_.entries()).isEmpty()) {
        // The side file is written, handed to the default program, and read back only after that
        // program returns. A side file that then fails to read leaves the list unchanged.
        Delay(500);
        OpenWithDefaultAndWait(sideFile, dialogs_);
        Delay(500);
        if (const auto entries = readAddressListFile(sideFile)) list_.replaceAll(*entries);
    }
    selected = -1;
    toggleCaption = kCheckAllCaption;
    editEnabled = true;
}

}  // namespace korvessa
