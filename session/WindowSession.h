#pragma once
// The main window's core, without the window: the commands, the view
// switches, the message view and the message on screen, presentation, the
// import loop, the attachment lists' events and the commands on messages,
// wired together as the window uses them. The window builds its widgets on
// this and binds them; tests drive it as the window would.
#include "app/AppSession.h"
#include "mailread/ListedPart.h"
#include "session/AttachmentActions.h"
#include "session/AttachmentListEvents.h"
#include "session/Commands.h"
#include "session/FirstListParts.h"
#include "session/MailImport.h"
#include "session/MainWindowViews.h"
#include "session/MessageCommands.h"
#include "session/MessageOnScreen.h"
#include "session/MessagePresenter.h"
#include "session/MessageView.h"
#include "session/PgpCommands.h"
#include "session/SaveDialogFilters.h"

#include <functional>

namespace korvessa {
class HtmlViewPort;
class TDm_Ldb;
class UserDialogs;

class WindowSession {
public:
    // `dpi` is the screen's pixels per inch as measured at start.
    WindowSession(AppSession& app, UserDialogs& dialogs, HtmlViewPort& html, int dpi);
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    CommandRegistry& commands() { return commands_; }
    MainWindowViews& views() { return views_; }
    MessageView& messageView() { return view_; }
    MessageOnScreen& shown() { return shown_; }
    MessagePresenter& presenter() { return presenter_; }
    MailImport& mailImport() { return import_; }
    AttachmentListEvents& listEvents() { return listEvents_; }
    MessageCommands& messageCommands() { return messageCommands_; }
    PgpCommands& pgp() { return pgp_; }
    AttachmentActions& attachmentActions() { return attachments_; }

    // Where the attachment commands learn which row of the first (0) or
    // second (1) list is selected (-1 for none): the window's lists hold the
    // selection.
    void setSelectedRow(std::function<int(int list)> selected) { selectedRow_ = std::move(selected); }

    // The archive the data module opened: the list's rows and where its
    // cursor is (-1 for no row).
    void attachArchive(TDm_Ldb& dataModule, std::function<int()> currentRow);

    // The archive list's font one step smaller or larger; the size is kept
    // in the settings.
    void S1Click();
    void S2Click();

private:
    void bindCommands();
    void bindAttachmentCommands();
    ListedItem selectedItem(int list) const;
    void setListFontSize(int points);

    Settings& settings_;
    CommandRegistry commands_;
    MainWindowViews views_;
    MessageView view_;
    MessagePresenter presenter_;
    MessageOnScreen shown_;
    MailImport import_;
    AttachmentListEvents listEvents_;
    MessageCommands messageCommands_;
    SaveDialogFilters saveFilters_;
    PgpCommands pgp_;
    FirstListParts firstParts_;
    MimeListedParts secondParts_;
    AttachmentActions attachments_;
    std::function<int(int)> selectedRow_;
};

}  // namespace korvessa
