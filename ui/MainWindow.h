#pragma once
// TFrmKorvessa: the main window. It builds the widgets, binds them to the
// core's commands, view state and message view, and runs the start-up and
// close steps; the work itself lives in the core.
#include "app/AppSession.h"
#include "app/Themes.h"
#include "app/WindowSizing.h"
#include "archive/ArchiveStartup.h"
#include "session/WindowSession.h"
#include "ui/QtUserDialogs.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QSplitter;
class QTextEdit;
class QToolBar;

namespace korvessa {
class TDBListFrm;
}

namespace korvessa::ui {
class ArchiveSearchBinding;
class CommandActions;
class FileProcessingPage;
class FontBar;
class HtmlView;
class PageArea;
class SenderView;
class UpperPane;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `dialogs`, when given, answers the core's questions and file choices
    // instead of real dialogs (tests script them).
    MainWindow(const AppFolders& folders, const StartArguments& arguments, UserDialogs* dialogs = nullptr);
    ~MainWindow() override;

    AppSession& session() { return session_; }
    WindowSession& core() { return core_; }
    CommandRegistry& commands() { return commands_; }
    MainWindowViews& views() { return views_; }
    MessageView& messageView() { return messageView_; }
    MessageOnScreen& shown() { return core_.shown(); }
    MessagePresenter& presenter() { return core_.presenter(); }
    MailImport& mailImport() { return core_.mailImport(); }
    PageArea* pageArea() const { return pages_; }
    UpperPane* upperPane() const { return upper_; }
    QTextEdit* bodyView() const;
    HtmlView* htmlView() const;
    FontBar* fontBar() const { return fontBar_; }
    QToolBar* buttonBar() const { return buttonBar_; }
    QLabel* statusPanel(int index) const { return statusPanels_[index]; }
    const WindowSizing& sizing() const { return sizing_; }
    // The theme shown in this run.
    int appliedTheme() const { return appliedTheme_; }

    // A second start asked for the window: restore it when minimised, else
    // bring it to the front; then open the files it was handed.
    void bringToFront(const QStringList& files = {});
    // The data module: opens the archive named by the settings and docks
    // the archive list window, once the window exists.
    void openArchive();
    // Mail files named on the command line or by the desktop.
    void openMailFiles(const QStringList& files);
    bool startRefused() const { return startRefused_; }
    // A theme command or the switch to the shared configuration asked for
    // the program to start again after closing.
    bool restartRequested() const { return restartRequested_; }
    // What the next start is given: nothing after a theme change (the new
    // theme is in the settings), this run's arguments after a switch of
    // configuration.
    const QStringList& restartArguments() const { return restartArguments_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void buildCommandArea();
    void buildStatusBar();
    void bindCommands();
    void applyStartTheme(const StartArguments& arguments);
    void applySettings();
    QSize firstStartSize() const;
    void storeSettings();
    void syncViews();
    // The list window floats or sits in the page area as the views say.
    void syncListPlacement();
    void syncBody();
    void showCaret();
    void updateConnectImage();
    void chooseTheme(int n);
    void printBodyView();
    void openHelp(const QString& page);
    void showBarAgain(QToolBar* bar, Command showCommand);
    void showDatabaseSettings();
    void showVersionBox();

    AppSession session_;
    QtUserDialogs qtDialogs_;
    UserDialogs& dialogs_;
    WindowSizing sizing_;
    // Made before the page area, which takes it as its "HTML" page.
    HtmlView* html_;
    WindowSession core_;
    CommandRegistry& commands_;
    MainWindowViews& views_;
    MessageView& messageView_;
    // Set by the end of every external process the archive runs.
    bool TerminateState = false;
    std::unique_ptr<ArchiveStartup> archive_;
    TDBListFrm* listWindow_ = nullptr;
    std::unique_ptr<ArchiveSearchBinding> archiveSearch_;
    std::unique_ptr<FileProcessingPage> fileProcessing_;

    CommandActions* actions_ = nullptr;
    QToolBar* buttonBar_ = nullptr;
    FontBar* fontBar_ = nullptr;
    SenderView* sender_ = nullptr;  // made after the session is read
    UpperPane* upper_ = nullptr;
    PageArea* pages_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* statusPanels_[3] = {};
    QAction* connectButton_ = nullptr;
    QString shownBody_;
    int appliedTheme_ = -1;
    bool startRefused_ = false;
    bool restartRequested_ = false;
    QStringList restartArguments_;
    bool firstShowDone_ = false;
};

// The compatibility-layer setting recorded for this program; Linux has none.
QString GetAppCompatLayers();

}  // namespace korvessa::ui
