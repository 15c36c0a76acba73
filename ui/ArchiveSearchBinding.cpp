/*
 * Runs the archive search. It leaves the file-processing view, connects to the archive when
 * needed, and shows the search dialog with DBSelect checked. Accepted conditions go to the list
 * table, and the list commands are enabled once the table is open.
 */
#include "ui/ArchiveSearchBinding.h"

#include "app/AppSession.h"
#include "app/UserDialogs.h"
#include "archive/ArchiveStartup.h"
#include "session/MainWindowViews.h"
#include "ui/SearchDialog.h"

namespace korvessa::ui {

void ArchiveSearchBinding::bind() {
    p_.views.commands().setHandler(Command::DBSelect, [this] { DBSelectExecute(); });
}

void ArchiveSearchBinding::DBSelectExecute() {
    CommandRegistry& commands = p_.views.commands();
    if (p_.views.fileProcessingOn()) p_.views.leaveFileProcessingView();
    if (!p_.views.archiveOpen()) p_.views.DBConnectExecute();
    // If connecting failed, the command ends here, with no dialog and no page switch.
    if (!p_.views.archiveOpen()) return;

    TDm_Ldb& dataModule = p_.archive.dataModule();
    SearchDialogModel model(p_.session.folders(), p_.session.settings.parameters, p_.session.settings.DSelRGIdx);
    model.open(QDate::currentDate());
    commands.setChecked(Command::DBSelect, true);
    SearchDialog dialog(model, p_.dialogs, p_.dpi, p_.window);
    dialog.exec();
    commands.setChecked(Command::DBSelect, false);

    if (const std::optional<SearchConditions>& conditions = dialog.acceptedConditions()) {
        ArchiveTable& table = dataModule.FDTbl1();
        // The order chosen in the list stays; only the rows change.
        table.setSearch(*conditions);
        // A failed open is reported. Enabling the commands checks isOpen on its own, apart from
        // tryOpen's result.
        if (!table.tryOpen()) p_.dialogs.showMessage(table.lastError());
        if (table.isOpen()) {
            commands.setEnabled(Command::DispMsgDat, true);
            commands.setEnabled(Command::ExprtMsgFile, true);
            commands.setChecked(Command::DBConnect, true);
        }
    }
    // The list page is shown whether the dialog was accepted or cancelled.
    p_.views.setActivePage(Page::DbList);
}

}  // namespace korvessa::ui
