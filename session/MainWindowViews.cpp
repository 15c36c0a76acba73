/*
 * Holds the main window's view state and changes it as commands run. That state covers which pages
 * show their tabs, the active page, whether the body view, file lists and sender panel show, and
 * the mode bits; every change ends in changed() so the window can redraw. The command registry is
 * both input and output: fileProcessingOn() and senderOn() read the checks of DBBackup and
 * MLSender, so entering or leaving a working view must set the check together with the flags. The
 * two working views and the archive list exclude one another: opening the list leaves both views,
 * and toggling a view closes the list. closeListWindow is the shared tail of every path that
 * closes the list.
 */
#include "session/MainWindowViews.h"

#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "archive/ArchiveListPort.h"

namespace korvessa {

MainWindowViews::MainWindowViews(CommandRegistry& commands, UserDialogs& dialogs)
    : commands_(commands), dialogs_(dialogs) {
    // The first tab visibility copies the commands' checked state, so the registry must already
    // carry the settings' checks when this object is built; applyTabSettings can later override
    // both.
    tabVisible_[static_cast<size_t>(Page::Bibliographic)] = commands_.isChecked(Command::DispTAB1);
    tabVisible_[static_cast<size_t>(Page::Parameters)] = commands_.isChecked(Command::DispTAB3);
}

// False while no list port has been attached, so every archive path below does nothing until
// setArchiveList has run.
bool MainWindowViews::archiveOpen() const {
    return archiveList_ && archiveList_->isOpen();
}

// Like the other setters, it emits changed() only on a real change, so repeating the same value
// causes no redraw.
void MainWindowViews::setTabVisible(Page page, bool visible) {
    bool& slot = tabVisible_[static_cast<size_t>(page)];
    if (slot == visible) return;
    slot = visible;
    Q_EMIT changed();
}

void MainWindowViews::setActivePage(Page page) {
    if (activePage_ == page) return;
    activePage_ = page;
    Q_EMIT changed();
}

void MainWindowViews::setBodyViewVisible(bool visible) {
    if (bodyViewVisible_ == visible) return;
    bodyViewVisible_ = visible;
    Q_EMIT changed();
}

// The registry check is set before the tab, so the command and the tab agree; setTabVisible emits
// only for a tab whose visibility actually changes.
void MainWindowViews::applyTabSettings(bool tab1Visible, bool tab3Visible) {
    commands_.setChecked(Command::DispTAB1, tab1Visible);
    commands_.setChecked(Command::DispTAB3, tab3Visible);
    setTabVisible(Page::Bibliographic, tab1Visible);
    setTabVisible(Page::Parameters, tab3Visible);
}

void MainWindowViews::clearStatusPanels() {
    Q_EMIT caretPanelCleared();
    dialogs_.setStatusText(QString());
}

void MainWindowViews::clearMessageView() {
    if (clearMessageView_) clearMessageView_();
}

// These are the commands that act on a selected row; DBSelect is enabled by DBConnectExecute on
// its own.
void MainWindowViews::setRowCommandsEnabled(bool enabled) {
    for (Command c : {Command::DispMsgDat, Command::DelMsgDat, Command::ExprtMsgFile, Command::SetListFontSize})
        commands_.setEnabled(c, enabled);
}

// Resets the DBConnect command, disables the row commands, clears both archive bits and hides the
// DB list tab. ArchiveMessageShown is left set. The tab is written directly so that changed()
// fires once, before archiveListClosed.
void MainWindowViews::closeListWindow() {
    commands_.setChecked(Command::DBConnect, false);
    commands_.setImageIndex(Command::DBConnect, 6);
    setRowCommandsEnabled(false);
    mode_.clear(MainWindowMode::ArchiveOpen);
    // Closing the list window: a floating one is docked back first, so the
    // archive opens again with its list in the page area.
    mode_.clear(MainWindowMode::ListUndocked);
    tabVisible_[static_cast<size_t>(Page::DbList)] = false;
    Q_EMIT changed();
    Q_EMIT archiveListClosed();
}

// The archiveOpen() guard also ensures archiveList_ is non-null below. The message view is cleared
// and any filter removed before the list closes.
void MainWindowViews::CloseArchiveView() {
    if (!archiveOpen()) return;
    clearMessageView();
    if (archiveList_->isFiltered()) archiveList_->removeFilter();
    archiveList_->close();
    closeListWindow();
}

// Shows the DB list tab and emits changed() even when the tab was already visible.
void MainWindowViews::DockListView() {
    tabVisible_[static_cast<size_t>(Page::DbList)] = true;
    Q_EMIT changed();
}

void MainWindowViews::leaveFileProcessingView() {
    commands_.setChecked(Command::DBBackup, false);
    fileListsVisible_ = false;
    tabVisible_[static_cast<size_t>(Page::DbFile)] = false;
    // Leaving a working view always brings the text body view back.
    bodyViewVisible_ = true;
    Q_EMIT changed();
}

void MainWindowViews::leaveSenderView() {
    // Restores the drop area and file-drop settings that the sender's enter step changed.
    dropAreaAttached_ = true;
    attachmentFileDropEnabled_ = false;
    commands_.setChecked(Command::MLSender, false);
    senderPanelVisible_ = false;
    tabVisible_[static_cast<size_t>(Page::MailSend)] = false;
    bodyViewVisible_ = true;
    Q_EMIT changed();
}

void MainWindowViews::DBConnectExecute() {
    // Both working views are left first, so the archive list never shows beside either of them.
    if (fileProcessingOn()) leaveFileProcessingView();
    if (senderOn()) leaveSenderView();
    clearStatusPanels();
    // The status panels are cleared even when no list port is attached.
    if (!archiveList_) return;
    if (archiveList_->isOpen()) {
        clearMessageView();
        if (archiveList_->isFiltered()) archiveList_->removeFilter();
        archiveList_->close();
    } else {
        archiveList_->open();
    }

    // The state is read back from the port rather than assumed, so an open() that fails goes to
    // closeListWindow like a close. Example: the list opens on an empty table, so hasRows() is
    // false, and DBConnect shows as checked while DBSelect and the row commands stay disabled.
    if (archiveList_->isOpen()) {
        mode_.set(MainWindowMode::ArchiveOpen);
        commands_.setChecked(Command::DBConnect, true);
        commands_.setImageIndex(Command::DBConnect, 1);
        const bool rows = archiveList_->hasRows();
        commands_.setEnabled(Command::DBSelect, rows);
        setRowCommandsEnabled(rows);
        DockListView();
        setActivePage(Page::DbList);
        dialogs_.setStatusText(QStringLiteral("DBと接続しました"));
    } else {
        closeListWindow();
    }
}

// Writes the fields directly so the whole switch costs one changed() emission.
void MainWindowViews::enterWorkingView(Command self, Page page) {
    commands_.setChecked(self, true);
    tabVisible_[static_cast<size_t>(page)] = true;
    activePage_ = page;
    bodyViewVisible_ = false;
    Q_EMIT changed();
}

void MainWindowViews::toggleWorkingView(Command self, const std::function<void()>& enter, void (MainWindowViews::*leave)(),
                                        bool (MainWindowViews::*otherOn)() const,
                                        void (MainWindowViews::*leaveOther)()) {
    // Order matters: self is toggled by its current check, the other view is then left, and the
    // list is closed last. Because enter and leave set the self check, the check read after
    // CloseArchiveView is the new state. Example: sender on and list open, then file processing is
    // entered: DBBackup is checked, the sender is left, the list closes, and the body view stays
    // hidden.
    clearStatusPanels();
    if (commands_.isChecked(self))
        (this->*leave)();
    else
        enter();
    if ((this->*otherOn)()) (this->*leaveOther)();
    if (archiveOpen()) {
        CloseArchiveView();
        // Only when self ended up off does the body view come back after the list closes.
        if (!commands_.isChecked(self)) setBodyViewVisible(true);
    }
}

void MainWindowViews::DBBackupExecute() {
    toggleWorkingView(
        Command::DBBackup,
        [this] {
            // Set before enterWorkingView so its single changed() also covers the file lists.
            fileListsVisible_ = true;
            enterWorkingView(Command::DBBackup, Page::DbFile);
        },
        &MainWindowViews::leaveFileProcessingView, &MainWindowViews::senderOn, &MainWindowViews::leaveSenderView);
}

void MainWindowViews::MLSenderExecute() {
    toggleWorkingView(
        Command::MLSender,
        [this] {
            // The drop area is detached and attachment file drops are allowed only while the
            // sender view is on; leaveSenderView undoes both.
            dropAreaAttached_ = false;
            attachmentFileDropEnabled_ = true;
            senderPanelVisible_ = true;
            enterWorkingView(Command::MLSender, Page::MailSend);
        },
        &MainWindowViews::leaveSenderView, &MainWindowViews::fileProcessingOn,
        &MainWindowViews::leaveFileProcessingView);
}

void MainWindowViews::DispTAB1Execute() {
    // The check is flipped first and the tab then follows the new check, so the two cannot
    // disagree.
    const bool checked = !commands_.isChecked(Command::DispTAB1);
    commands_.setChecked(Command::DispTAB1, checked);
    setTabVisible(Page::Bibliographic, checked);
}

void MainWindowViews::DispTAB3Execute() {
    const bool checked = !commands_.isChecked(Command::DispTAB3);
    commands_.setChecked(Command::DispTAB3, checked);
    setTabVisible(Page::Parameters, checked);
}

void MainWindowViews::DBFileSetExecute(const std::function<void()>& showSettings, const QString& dataFolder,
                                       const std::function<QString()>& title) {
    // When the list is open, DBConnectExecute is used to close it; that also leaves both working
    // views and clears the status panels.
    if (archiveOpen()) DBConnectExecute();
    // Nothing in this class resets this flag once it is set.
    databaseSettingsShown_ = true;
    Q_EMIT changed();
    if (showSettings) showSettings();
    // The title only helps the next start find the window; losing it is harmless.
    writeFormTitle(dataFolder, title());
}

void MainWindowViews::EditorMouseEnter(bool editorHasText) {
    // Re-evaluated each time the pointer enters, so printing is only offered while the editor
    // holds text.
    commands_.setEnabled(Command::EditorPrint, editorHasText);
}

void MainWindowViews::pageDraggedOut(Page page) {
    // Only the DB list page reacts to being dragged out.
    if (page != Page::DbList) return;
    // ListUndocked follows archiveOpen(), so a drag while the archive is closed clears the bit
    // instead of setting it. The tab is hidden only while the list is open.
    mode_.assign(MainWindowMode::ListUndocked, archiveOpen());
    if (archiveOpen()) {
        tabVisible_[static_cast<size_t>(Page::DbList)] = false;
        Q_EMIT changed();
    }
}

bool MainWindowViews::listWindowCloseRequest() {
    // True lets the window close. A floating list instead has its bit cleared, is docked back, and
    // is made the active page.
    if (!listFloats()) return true;
    mode_.clear(MainWindowMode::ListUndocked);
    DockListView();
    setActivePage(Page::DbList);
    return false;
}

bool MainWindowViews::titleBarDoubleClick(bool maximised, bool onTitleBar, const QString& Ldb_Path1) {
    // A maximised window is not handled here. Any other double-click counts as handled, but only a
    // title-bar click with a non-empty path writes that path to the status panel.
    if (maximised) return false;
    if (onTitleBar && !Ldb_Path1.isEmpty()) dialogs_.setStatusText(Ldb_Path1);
    return true;
}

}  // namespace korvessa
