/*
 * Binds the archive row commands and mail saving to registry handlers, and every handler goes
 * through run(). run copies the window's state into one ArchiveCommandState: the mode bit, the
 * read counter, the message file names, the program path and the command enablement. It then lets
 * the command's work change that state and writes every field back. The binding itself holds
 * MsgReadCounter and mwk_MessageFile, so those values carry over only between its own commands.
 */
#include "ui/ArchiveCommandBinding.h"

#include "app/MainWindowViews.h"
#include "app/Settings.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "archive/ArchiveStartup.h"
#include "mailread/MailImport.h"
#include "mailread/MessagePresenter.h"
#include "mailread/MessageView.h"
#include "ui/archive/TDBListFrm.h"

namespace korvessa::ui {
namespace {

// The five list commands are switched together. DispMsgDat's enabled state stands for the whole
// group.
const Command kListCommands[] = {Command::DBSelect, Command::DispMsgDat, Command::DelMsgDat, Command::ExprtMsgFile,
                                 Command::SetListFontSize};

}  // namespace

void ArchiveCommandBinding::run(const Work& work, bool needsConnection) {
    TDm_Ldb& dataModule = p_.archive.dataModule();
    // Row commands do nothing while the archive has no connection; the state is then neither read
    // nor written back.
    if (needsConnection && !dataModule.isConnected()) return;
    CommandRegistry& commands = p_.views.commands();
    ArchiveCommandState state;
    state.ArchiveMessageShown = p_.views.mode().test(MainWindowMode::ArchiveMessageShown);
    state.MsgReadCounter = MsgReadCounter;
    state.awk_MessageFile = p_.import.awk_MessageFile();
    state.mwk_MessageFile = mwk_MessageFile;
    state.MessageFile = p_.import.MessageFile();
    state.Korvessa_Path = p_.settings.Korvessa_Path;
    state.MessageSaveEnabled = commands.isEnabled(Command::MessageSave);
    // Only DispMsgDat is sampled for the group, and the work sets one flag for all five commands.
    state.listCommandsEnabled = commands.isEnabled(Command::DispMsgDat);

    work(dataModule.FD_Message(), CurrentRow{dataModule.FDTbl1(), p_.list.currentRow()}, state);

    p_.views.mode().assign(MainWindowMode::ArchiveMessageShown, state.ArchiveMessageShown);
    MsgReadCounter = state.MsgReadCounter;
    mwk_MessageFile = state.mwk_MessageFile;
    p_.import.setMessageFiles(state.MessageFile, state.awk_MessageFile);
    p_.settings.Korvessa_Path = state.Korvessa_Path;
    commands.setEnabled(Command::MessageSave, state.MessageSaveEnabled);
    // The group is touched only when the work changed the flag, so a command that leaves the flag
    // alone keeps any enablement set elsewhere.
    if (state.listCommandsEnabled != commands.isEnabled(Command::DispMsgDat))
        for (Command c : kListCommands) commands.setEnabled(c, state.listCommandsEnabled);
}

void ArchiveCommandBinding::bind() {
    CommandRegistry& commands = p_.views.commands();
    commands.setHandler(Command::DispMsgDat, [this] {
        run([this](const QSqlDatabase& db, const CurrentRow& row, ArchiveCommandState& state) {
            // The reader decides about "DB更新" by the mode word, which the
            // command has changed by the time it reads.
            const MessageReaders readers{
                [this, &state](const QString& path) {
                    // The mode is written from the state before reading, because run writes the
                    // state back only after the work returns, while the presenter consults the
                    // mode during ReadEmlFile.
                    p_.views.mode().assign(MainWindowMode::ArchiveMessageShown, state.ArchiveMessageShown);
                    p_.presenter.ReadEmlFile(path);
                },
                [this](const QString&) { p_.dialogs.showMessage(kMsgNotReadable); },
                [this] { return p_.view.record.Message_ID; }};
            // The work gets these callbacks instead of the presenter, so it shows files and
            // notices only through them.
            DispMsgDatExecute(db, row, p_.workFolder, readers, state, p_.dialogs);
        });
    });
    commands.setHandler(Command::ExprtMsgFile, [this] {
        run([this](const QSqlDatabase& db, const CurrentRow& row, ArchiveCommandState& state) {
            ExprtMsgFileExecute(db, row, p_.workFolder, p_.settings.parameters, state, p_.dialogs);
        });
    });
    commands.setHandler(Command::DelMsgDat, [this] {
        run([this](const QSqlDatabase& db, const CurrentRow& row, ArchiveCommandState& state) {
            DelMsgDatExecute(db, row, state, p_.dialogs);
        });
    });
    commands.setHandler(Command::MessageSave, [this] {
        run([this](const QSqlDatabase& db, const CurrentRow& row, ArchiveCommandState& state) {
            // Uses the view's raw source split into lines. The false argument lets saving run
            // without an archive connection.
            MessageSaveExecute(db, row, p_.workFolder, p_.settings.parameters, splitLines(p_.view.rawSource), state,
                               p_.dialogs);
        }, false);
    });
}

}  // namespace korvessa::ui
