/*
 * Builds the main window's working parts and wires them together without any widgets. The
 * constructor hands each part references to the parts built before it. It then connects the
 * on-screen message's change signal to the attachment actions and to the enabled state of the
 * database update command, and registers a handler for each command. Attachment commands turn the
 * window's list selection into a ListedItem through selectedRow_, which the window supplies; until
 * it does, every attachment command sees no selection. The font buttons change the stored list
 * font size and announce it through the views, and attachArchive connects an opened data module's
 * table and cursor.
 */
#include "session/WindowSession.h"

#include "archive/ListControls.h"
#include "archive/TDm_Ldb.h"

#include <algorithm>

namespace korvessa {

// Members are built in the order the header declares them, not the order of this list, and the
// list depends on that order: pgp_ takes saveFilters_, secondParts_ takes pgp_'s second reader,
// and attachments_ takes both part lists. Moving a field up in the header would hand out a
// reference to a member that is not built yet.
WindowSession::WindowSession(AppSession& app, UserDialogs& dialogs, HtmlViewPort& html, int dpi)
    : settings_(app.settings),
      views_(commands_, dialogs),
      presenter_(view_, views_, html, app.settings.parameters, app.folders(), dialogs, dpi),
      shown_(presenter_, dialogs),
      import_(views_, shown_, view_, app.settings, app.folders(), dialogs),
      listEvents_(commands_, dialogs),
      messageCommands_(views_, shown_, view_, app.settings, app.folders(), dialogs),
      pgp_(presenter_, view_, views_, app.settings.parameters, app.folders(), dialogs, saveFilters_, dpi),
      firstParts_(presenter_),
      secondParts_(pgp_.secondReader()),
      attachments_(app.folders(), dialogs, saveFilters_, firstParts_, secondParts_) {
    // The filters keep a pointer to the live setting rather than a copy, so a later change to
    // Korvessa_Path shows up in the save dialogs.
    saveFilters_.Korvessa_Path = &app.settings.Korvessa_Path;
    // presenter_ is built before pgp_, so it can only be given the decryption object once both
    // exist.
    presenter_.setPgpDecryption(&pgp_);
    // The first list may hold an Outlook item's attachments as well as a MIME mail's parts.
    pgp_.setFirstList(&firstParts_);
    // Whether the mail on screen is an Outlook item decides what its list may save.
    QObject::connect(&shown_, &MessageOnScreen::changed, &commands_, [this] { attachments_.setMailFile(shown_.file()); });
    // "DB更新" is on exactly while the message on screen may be registered.
    commands_.deriveEnabled(Command::DBUpdate, [this] { return shown_.mayRegister(); });
    // Qt calls slots connected to the same signal in the order they were connected, so the
    // attachment list learns the new mail file before the database update command re-evaluates.
    // Using commands_ as the context object drops both connections when the registry is destroyed.
    QObject::connect(&shown_, &MessageOnScreen::changed, &commands_, [this] { commands_.refresh(Command::DBUpdate); });
    QObject::connect(&views_, &MainWindowViews::archiveListClosed, &shown_, &MessageOnScreen::withdrawRegistration);
    // Views call this whenever the message area must be emptied; the message is cleared before the
    // copy last opened from its lists is removed.
    views_.setClearMessageView([this] {
        shown_.ClearMessageView();
        // The lists are emptied: the copy last opened from them goes too.
        attachments_.removeExecuteFile();
    });
    // The message on screen reads .msg files through the presenter, which owns the reader for that
    // format.
    shown_.setMsgReader([this](const QString& path) { return presenter_.ReadMsgFile(path); });
    // Handlers are registered last, once every part they reach has been wired.
    bindCommands();
}

// Each handler captures this, which is sound only because commands_ is a member and cannot outlive
// the session; message commands register their own handlers through bind().
void WindowSession::bindCommands() {
    using C = Command;
    commands_.setHandler(C::MessageOpen, [this] { import_.MessageOpenExecute(); });
    commands_.setHandler(C::DBConnect, [this] { views_.DBConnectExecute(); });
    commands_.setHandler(C::DecryptTnefA1, [this] { presenter_.DecryptTnefA1Execute(); });
    commands_.setHandler(C::DBBackup, [this] { views_.DBBackupExecute(); });
    commands_.setHandler(C::MLSender, [this] { views_.MLSenderExecute(); });
    commands_.setHandler(C::DispTAB1, [this] { views_.DispTAB1Execute(); });
    commands_.setHandler(C::DispTAB3, [this] { views_.DispTAB3Execute(); });
    commands_.setHandler(C::Zoom_IncMgn, [this] { presenter_.Zoom_IncMgnExecute(); });
    commands_.setHandler(C::Zoom_DecMgn, [this] { presenter_.Zoom_DecMgnExecute(); });
    commands_.setMenuWork(MenuWork::S1Click, [this] { S1Click(); });
    commands_.setMenuWork(MenuWork::S2Click, [this] { S2Click(); });
    messageCommands_.bind();
    bindAttachmentCommands();
}

// Index 0 means the first attachment list and 1 the second. Commands that act on either list also
// receive the active page so the callee can choose between them.
void WindowSession::bindAttachmentCommands() {
    using C = Command;
    commands_.setHandler(C::SavetoDisk, [this] {
        attachments_.SavetoDiskExecute(views_.activePage(), selectedItem(0), selectedItem(1));
    });
    commands_.setHandler(C::SaveToDiskA1, [this] { attachments_.SaveToDiskA1Execute(selectedItem(0)); });
    commands_.setHandler(C::SaveToDiskA2, [this] { attachments_.SaveToDiskA2Execute(selectedItem(1)); });
    commands_.setHandler(C::OpenWith, [this] {
        attachments_.OpenWithExecute(views_.activePage(), selectedItem(0), selectedItem(1), view_.TnefFlg);
    });
    commands_.setHandler(C::OpenWithA1, [this] { attachments_.OpenWithA1Execute(selectedItem(0)); });
    commands_.setHandler(C::OpenWithA2, [this] { attachments_.OpenWithA2Execute(selectedItem(1), view_.TnefFlg); });
    commands_.setHandler(C::DecryptGpg, [this] { pgp_.DecryptGpgExecute(selectedItem(0)); });
    commands_.setHandler(C::DecryptGpgA1, [this] { pgp_.DecryptGpgA1Execute(selectedItem(0)); });
    commands_.setHandler(C::SaveToDiskDGpg,
                         [this] { pgp_.SaveToDiskDGpgExecute(selectedItem(0), selectedItem(1)); });
    commands_.setHandler(C::SaveToDiskD1Gpg, [this] { pgp_.SaveToDiskD1GpgExecute(selectedItem(0)); });
    commands_.setHandler(C::SaveToDiskD2Gpg, [this] { pgp_.SaveToDiskD2GpgExecute(selectedItem(1)); });
}

// Identifies a row by its caption plus the number of rows above it with the same caption, so
// duplicate names remain distinct. For example, with captions a, b, a and row 2 selected, the
// result is ListedItem("a", 1). No selector, row -1 or a row past the end all give an empty item,
// and any list number other than 0 reads the second list.
ListedItem WindowSession::selectedItem(int list) const {
    const int row = selectedRow_ ? selectedRow_(list) : -1;
    const QVector<AttachmentItem>& items = (list == 0 ? view_.firstList : view_.secondList).items;
    if (row < 0 || row >= items.size()) return {};
    const QString& caption = items[row].caption;
    // Only rows before the selected one are counted, so the first occurrence of a caption gets 0.
    const auto above = std::count_if(items.cbegin(), items.cbegin() + row,
                                     [&](const AttachmentItem& item) { return item.caption == caption; });
    return ListedItem(caption, static_cast<int>(above));
}

// The size is stored before the signal goes out, so listeners that read the settings see the new
// value.
void WindowSession::setListFontSize(int points) {
    settings_.DBLstFrmFontSize = points;
    Q_EMIT views_.listFontSizeChanged(points);
}

void WindowSession::S1Click() {
    // smallerListFontSize picks the step from the current stored size; S2Click does the same
    // through largerListFontSize.
    setListFontSize(smallerListFontSize(settings_.DBLstFrmFontSize));
}

void WindowSession::S2Click() {
    setListFontSize(largerListFontSize(settings_.DBLstFrmFontSize));
}

// The archive list shows the module's FDTbl1, and message commands take over the cursor callback,
// which returns -1 when no row is current.
void WindowSession::attachArchive(TDm_Ldb& dataModule, std::function<int()> currentRow) {
    views_.setArchiveList(&dataModule.FDTbl1());
    messageCommands_.attachArchive(dataModule, std::move(currentRow));
}

}  // namespace korvessa
