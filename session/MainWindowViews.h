#pragma once
// Which of the main window's three working views is on (mail, file
// processing, sender), which pages of the page area show their tabs, whether
// the archive list is open, and the commands that switch between them. The
// window only draws this state.
#include "session/Commands.h"
#include "session/MainWindowMode.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>

namespace korvessa {
class ArchiveListPort;
class UserDialogs;

// The pages of the page area, in their order.
enum class Page { Html, FirstAttachments, SecondAttachments, Bibliographic, Parameters, Data, DbFile, MailSend, DbList };
inline constexpr int kPageCount = static_cast<int>(Page::DbList) + 1;

class MainWindowViews : public QObject {
    Q_OBJECT
public:
    MainWindowViews(CommandRegistry& commands, UserDialogs& dialogs);

    void setArchiveList(ArchiveListPort* list) { archiveList_ = list; }
    // ClearMessageView of the message view, which lives above this layer.
    void setClearMessageView(std::function<void()> clear) { clearMessageView_ = std::move(clear); }

    CommandRegistry& commands() { return commands_; }
    MainWindowMode& mode() { return mode_; }
    const MainWindowMode& mode() const { return mode_; }

    bool fileProcessingOn() const { return commands_.isChecked(Command::DBBackup); }
    bool senderOn() const { return commands_.isChecked(Command::MLSender); }
    bool archiveOpen() const;

    bool isTabVisible(Page page) const { return tabVisible_[static_cast<size_t>(page)]; }
    void setTabVisible(Page page, bool visible);
    Page activePage() const { return activePage_; }
    // Makes `page` the active one; a page whose tab is hidden still becomes
    // active, as the page control allows.
    void setActivePage(Page page);
    bool bodyViewVisible() const { return bodyViewVisible_; }
    void setBodyViewVisible(bool visible);
    bool fileListsVisible() const { return fileListsVisible_; }
    bool senderPanelVisible() const { return senderPanelVisible_; }
    bool dropAreaAttached() const { return dropAreaAttached_; }
    bool attachmentFileDropEnabled() const { return attachmentFileDropEnabled_; }
    // The archive list is open and sits in the page area as "DB List View".
    bool listDocked() const { return isTabVisible(Page::DbList); }
    // The list window floats beside the main window (ListUndocked); when
    // clear it belongs in the page area, shown there while the archive is open.
    bool listFloats() const { return mode_.test(MainWindowMode::ListUndocked); }

    // Start: the tab switches from the settings.
    void applyTabSettings(bool tab1Visible, bool tab3Visible);

    // Clears status panels 0 and 2.
    void clearStatusPanels();

    void CloseArchiveView();
    void DockListView();
    void leaveFileProcessingView();
    void leaveSenderView();

    void DBConnectExecute();
    void DBBackupExecute();
    void MLSenderExecute();
    void DispTAB1Execute();
    void DispTAB3Execute();
    // Closes the archive list and takes the window off the top level, shows
    // the database settings with `showSettings`, then records the window
    // title as the settings left it (`title`) in "$FormTitle.txt" of
    // `dataFolder`.
    void DBFileSetExecute(const std::function<void()>& showSettings, const QString& dataFolder,
                          const std::function<QString()>& title);
    bool databaseSettingsShown() const { return databaseSettingsShown_; }

    // The pointer entered the text body view (or the sender's editor).
    void EditorMouseEnter(bool editorHasText);
    // A page was dragged out of the page area.
    void pageDraggedOut(Page page);
    // The list window asks to close. False when it floats: it is docked back
    // instead.
    bool listWindowCloseRequest();
    // A double-click on the window frame of a window that is not maximised:
    // on the title bar it shows the database path. True when handled here.
    bool titleBarDoubleClick(bool maximised, bool onTitleBar, const QString& Ldb_Path1);

Q_SIGNALS:
    // Any of the view state above changed.
    void changed();
    // Status panel 0 (the caret position) is to be emptied.
    void caretPanelCleared();
    // The archive list closed: what is on screen may no longer be registered.
    void archiveListClosed();
    // The archive list's cell font size changed.
    void listFontSizeChanged(int points);

private:
    // The file-processing and sender views: turn `self` on with `enter` or
    // off with `leave`, leave the other view, and close the archive list.
    void toggleWorkingView(Command self, const std::function<void()>& enter, void (MainWindowViews::*leave)(),
                           bool (MainWindowViews::*otherOn)() const, void (MainWindowViews::*leaveOther)());
    void enterWorkingView(Command self, Page page);
    void setRowCommandsEnabled(bool enabled);
    void closeListWindow();
    void clearMessageView();

    CommandRegistry& commands_;
    UserDialogs& dialogs_;
    ArchiveListPort* archiveList_ = nullptr;
    std::function<void()> clearMessageView_;
    MainWindowMode mode_;

    std::array<bool, kPageCount> tabVisible_{};
    Page activePage_ = Page::Html;
    bool bodyViewVisible_ = true;
    bool fileListsVisible_ = false;
    bool senderPanelVisible_ = false;
    bool dropAreaAttached_ = true;
    bool attachmentFileDropEnabled_ = false;
    bool databaseSettingsShown_ = false;
};

}  // namespace korvessa
