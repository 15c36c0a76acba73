/*
 * Builds and runs the program's main window. The constructor makes the command area, the upper
 * pane over the page area, and the status bar. Then, unless the start is refused, it loads the
 * session, takes the archive lock, adds the file-processing and sender pages, binds commands and
 * applies stored settings. The views, message view and command registry come from the session core
 * and drive the widgets through signals that reach syncViews, syncBody and updateConnectImage.
 * openArchive attaches the list window; closeEvent stores settings, saves the session and releases
 * the lock.
 */
#include "ui/MainWindow.h"

#include "session/ThemeCommands.h"
#include "ui/ArchiveSearchBinding.h"
#include "ui/CommandActions.h"
#include "ui/FontBar.h"
#include "ui/sender/SenderPage.h"
#include "ui/sender/SenderView.h"
#include "ui/HtmlView.h"
#include "ui/PageArea.h"
#include "ui/ThemeStyles.h"
#include "ui/UpperPane.h"
#include "ui/archive/TDBListFrm.h"
#include "ui/backup/FileProcessingPage.h"
#include "ui/settings/AboutBox.h"
#include "ui/settings/DBSetDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace korvessa::ui {

QString GetAppCompatLayers() {
    return {};
}

namespace {

int screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Uses 96 when there is no primary screen.
    return screen ? qRound(screen->logicalDotsPerInchX()) : 96;
}

// The "DB接続" button's picture: 6 while the archive list is closed, 1 while
// it is open. The style's drive pictures come small; drawn at the bar's
// image size they sit level with the other buttons.
QIcon connectIcon(int image, int size) {
    const QStyle* style = QApplication::style();
    // Picture 1 is used while connected and any other index while disconnected; a theme icon is
    // preferred over the style's drive picture.
    const QIcon icon = image == 1 ? QIcon::fromTheme(QStringLiteral("network-transmit-receive"),
                                                     style->standardIcon(QStyle::SP_DriveNetIcon))
                                  : QIcon::fromTheme(QStringLiteral("network-offline"),
                                                     style->standardIcon(QStyle::SP_DriveHDIcon));
    const QPixmap picture = icon.pixmap(size, size);
    // A picture already as wide as the size is used as it is. A smaller one is scaled up with its
    // aspect ratio kept; for example, a 16-pixel picture at size 32 becomes 32.
    if (picture.width() >= size) return icon;
    return QIcon(picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

// dialogs_ uses the given dialogs when non-null, else qtDialogs_. qtDialogs_ writes status texts
// into statusPanels_[2], which exists only once buildWidgets has run.
MainWindow::MainWindow(const AppFolders& folders, const StartArguments& arguments, UserDialogs* dialogs)
    : session_(folders),
      qtDialogs_(this, [this](const QString& text) { statusPanels_[2]->setText(text); }),
      dialogs_(dialogs ? *dialogs : qtDialogs_),
      sizing_(sizingForDpi(screenDpi())),
      html_(new HtmlView),
      core_(session_, dialogs_, *html_, sizing_.CDpi),
      commands_(core_.commands()),
      views_(core_.views()),
      messageView_(core_.messageView()) {
    setWindowTitle(kProgramTitle);
    buildWidgets();

    // A non-empty compatibility-layer string refuses the start. The window is built, but session,
    // archive and sender are never made, and closeEvent then just accepts.
    const QString layers = GetAppCompatLayers();
    if (!layers.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("互換モード") + layers + QStringLiteral("で起動されています\r\n") +
                             QStringLiteral("互換モードを解除して実行してください"));
        startRefused_ = true;
        QThread::msleep(250);
        return;
    }

    session_.load();
    // Made after session_.load, so the archive gets the loaded folders and settings.
    archive_ = std::make_unique<ArchiveStartup>(session_.folders(), TerminateState);
    archive_->takeLock(session_.settings);
    // The file-processing page takes the archive, so it follows it.
    fileProcessing_ = std::make_unique<FileProcessingPage>(session_.settings, session_.sideFiles, *archive_, dialogs_);
    pages_->setFileProcessingPage(fileProcessing_->page());
    upper_->setFileLists(fileProcessing_->fileLists());
    applyStartTheme(arguments);
    // The archive list opens only over a connection the data module made.
    commands_.setEnabled(Command::DBConnect, false);
    // syncViews returns early until the sender view exists. Command binding and the stored
    // settings come after it.
    sender_ = new SenderView(session_, dialogs_, this);
    upper_->setSenderPanel(sender_->panel());
    pages_->setSenderPage(sender_->page());
    bindCommands();
    applySettings();
    // The window starts with an empty message view.
    core_.shown().ClearMessageView();
}

MainWindow::~MainWindow() = default;

QTextEdit* MainWindow::bodyView() const {
    return upper_->bodyView();
}

HtmlView* MainWindow::htmlView() const {
    return html_;
}

void MainWindow::buildWidgets() {
    // The actions must exist before the command area and pop-ups are built from them.
    actions_ = new CommandActions(commands_, this);
    buildCommandArea();

    upper_ = new UpperPane;
    // The filter watches Enter and FocusIn on the body view; see eventFilter.
    bodyView()->installEventFilter(this);
    bodyView()->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* bodyMenu = actions_->popup(PopupMenu::TextBodyView, bodyView());
    connect(bodyView(), &QWidget::customContextMenuRequested, this,
            [this, bodyMenu](const QPoint& at) { bodyMenu->popup(bodyView()->mapToGlobal(at)); });
    connect(bodyView(), &QTextEdit::cursorPositionChanged, this, &MainWindow::showCaret);
    connect(upper_, &UpperPane::dropped, this,
            [this](const QVector<DroppedItem>& items) { core_.mailImport().DropEmptyTarget1Drop(items); });
    connect(upper_, &UpperPane::foldersDropped, this,
            [this](const QStringList& paths) { core_.mailImport().DropFolders(paths); });

    pages_ = new PageArea(views_, messageView_, session_.settings.parameters, core_.listEvents(), *actions_, html_);
    // The core asks the page area for a list's selected row through this callback.
    core_.setSelectedRow([this](int list) { return pages_->selectedRow(list); });
    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->addWidget(upper_);
    splitter_->addWidget(pages_);
    splitter_->setHandleWidth(sizing_.splitterHeight);
    splitter_->setChildrenCollapsible(false);
    setCentralWidget(splitter_);
    // The body view is the first target; syncViews switches to the sender's editor while its panel
    // shows.
    fontBar_->setTarget(bodyView());
    buildStatusBar();

    connect(&views_, &MainWindowViews::changed, this, &MainWindow::syncViews);
    connect(&views_, &MainWindowViews::caretPanelCleared, this, [this] { statusPanels_[0]->clear(); });
    connect(&messageView_, &MessageView::changed, this, &MainWindow::syncBody);
    connect(&commands_, &CommandRegistry::stateChanged, this, [this](Command c) {
        if (c == Command::DBConnect) updateConnectImage();
    });
    // Brings the widgets to the views' state at once, without waiting for a first change.
    syncViews();
}

void MainWindow::buildCommandArea() {
    actions_->fillMenuBar(menuBar());
    menuBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu bar and both tool bars share this one pop-up, built from the body view's entries.
    QMenu* areaMenu = actions_->popup(PopupMenu::TextBodyView, menuBar());
    connect(menuBar(), &QWidget::customContextMenuRequested, this,
            [this, areaMenu](const QPoint& at) { areaMenu->popup(menuBar()->mapToGlobal(at)); });

    buttonBar_ = new QToolBar(QStringLiteral("ボタンメニューバー"), this);
    buttonBar_->setObjectName(QStringLiteral("ButtonBar"));
    buttonBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    buttonBar_->setIconSize(QSize(sizing_.buttonImageSize, sizing_.buttonImageSize));
    const QStyle* style = QApplication::style();
    auto button = [&](Command c, const QString& iconName, QStyle::StandardPixmap fallback,
                      const QString& caption = QString()) {
        QAction* a = actions_->action(c, caption);
        a->setIcon(QIcon::fromTheme(iconName, style->standardIcon(fallback)));
        buttonBar_->addAction(a);
        return a;
    };
    button(Command::MessageOpen, QStringLiteral("document-open"), QStyle::SP_DialogOpenButton);
    buttonBar_->addSeparator();
    button(Command::DBUpdate, QStringLiteral("document-save"), QStyle::SP_DialogSaveButton);
    // Kept so its picture can follow DBConnect; no theme name is given here, because connectIcon
    // chooses the picture.
    connectButton_ = button(Command::DBConnect, QString(), QStyle::SP_DriveHDIcon);
    buttonBar_->addSeparator();
    button(Command::DBSelect, QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView);
    button(Command::Zoom_DecMgn, QStringLiteral("zoom-out"), QStyle::SP_ArrowDown, QStringLiteral("縮小表示"));
    button(Command::Zoom_IncMgn, QStringLiteral("zoom-in"), QStyle::SP_ArrowUp, QStringLiteral("拡大表示"));
    updateConnectImage();

    fontBar_ = new FontBar(this);
    // At least as tall as the menu bar.
    fontBar_->setMinimumHeight(menuBar()->sizeHint().height());
    for (QToolBar* bar : {buttonBar_, static_cast<QToolBar*>(fontBar_)}) {
        bar->setMovable(true);
        bar->setFloatable(true);
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [this, bar, areaMenu](const QPoint& at) { areaMenu->popup(bar->mapToGlobal(at)); });
        addToolBar(Qt::TopToolBarArea, bar);
        // A bar moved out of the command area can be put back by its command.
        const Command show = bar == buttonBar_ ? Command::ButtonBarShow : Command::FontBarShow;
        // The show command is enabled only while its bar floats or is hidden; showBarAgain
        // disables it again.
        auto follow = [this, bar, show] { commands_.setEnabled(show, bar->isFloating() || bar->isHidden()); };
        connect(bar, &QToolBar::topLevelChanged, this, follow);
        connect(bar, &QToolBar::visibilityChanged, this, follow);
    }
}

void MainWindow::buildStatusBar() {
    // Makes three sunken panels: 0 shows the caret position, 2 takes status texts and the
    // remaining width, and 0 and 1 have fixed widths.
    for (QLabel*& panel : statusPanels_) {
        panel = new QLabel;
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
    statusPanels_[0]->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanels_[2]->setObjectName(QStringLiteral("StatusPanel2"));
    statusPanels_[0]->setFixedWidth(sizing_.statusPanel0Width);
    statusPanels_[1]->setFixedWidth(sizing_.statusPanel1Width);
    statusBar()->addWidget(statusPanels_[0]);
    statusBar()->addWidget(statusPanels_[1]);
    statusBar()->addWidget(statusPanels_[2], 1);
}

void MainWindow::bindCommands() {
    using C = Command;
    commands_.setHandler(C::FileExit1, [this] { close(); });
    commands_.setHandler(C::DBFileSet, [this] {
        views_.DBFileSetExecute([this] { showDatabaseSettings(); }, session_.folders().MyAppDataPath,
                                [this] { return windowTitle(); });
    });
    commands_.setHandler(C::EditorPrint, [this] { printBodyView(); });
    // Theme commands 0 to 4 each call chooseTheme with their own number.
    for (int n = 0; n <= 4; ++n) commands_.setHandler(themeCommand(n), [this, n] { chooseTheme(n); });
    commands_.setHandler(C::Hcontents, [this] { openHelp(session_.folders().CompiledHelpFile); });
    commands_.setHandler(C::Hkeyword, [this] {
        openHelp(session_.folders().ProgramFolder + QStringLiteral("help/keywords.html"));
    });
    commands_.setHandler(C::FontBarShow, [this] { showBarAgain(fontBar_, Command::FontBarShow); });
    commands_.setHandler(C::ButtonBarShow, [this] { showBarAgain(buttonBar_, Command::ButtonBarShow); });
    commands_.setHandler(C::About, [this] { showVersionBox(); });
}

void MainWindow::showDatabaseSettings() {
    // There is no archive after a refused start, so nothing can be set.
    if (!archive_) return;
    TDBSetFrm form(*archive_, session_.settings, dialogs_);
    DBSetDialog dialog(form, dialogs_, appliedTheme_, this);
    dialog.exec();
    TDm_Ldb& dataModule = archive_->dataModule();
    // The dialog may change the archive, so the title and DBConnect follow the data module
    // afterwards.
    setWindowTitle(dataModule.windowTitle());
    commands_.setEnabled(Command::DBConnect, dataModule.DBConnectEnabled());
}

void MainWindow::showVersionBox() {
    bool restart = false;
    AboutBox box(session_.folders(), session_.common_ConfigFlg, dialogs_, appliedTheme_, [&restart] { restart = true; },
                 this);
    box.exec();
    // The folders may have moved; a restart closes without writing settings.
    if (!restart) return;
    restartRequested_ = true;
    // The arguments without the program name are kept for the restart.
    restartArguments_ = QApplication::arguments().mid(1);
    close();
}

void MainWindow::applyStartTheme(const StartArguments& arguments) {
    Settings& s = session_.settings;
    if (arguments.helpRequested) dialogs_.showMessage(kThemeArgumentHelp);
    // A theme from the command line wins for this run; otherwise a stored StyleNum from 0 to 4 is
    // used.
    if (arguments.theme) {
        // The run's theme from the command line is not the stored one: the
        // stored theme becomes 0 unless a theme command is used.
        s.StyleNum = 0;
        appliedTheme_ = *arguments.theme;
    } else if (s.StyleNum >= 0 && s.StyleNum <= 4) {
        appliedTheme_ = s.StyleNum;
    }
    // With no theme chosen, nothing is applied or checked.
    if (appliedTheme_ < 0) return;
    applyTheme(appliedTheme_);
    commands_.setChecked(themeCommand(appliedTheme_), true);
    // The colour list is enabled and shown only in theme 0.
    fontBar_->setColourList(appliedTheme_ == 0, appliedTheme_ == 0);
}

void MainWindow::applySettings() {
    const Settings& s = session_.settings;
    // A 1024 by 768 desktop is assumed when there is no screen.
    QRect desktop(0, 0, 1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) desktop = screen->availableVirtualGeometry();
    // At the first start the window is made large enough for both tool bars
    // in one row and for the upper pane's height above the page area.
    const QSize first = s.windowSizeStored ? QSize(s.Width, s.Height) : firstStartSize().boundedTo(desktop.size());
    // With a stored size, first equals it, so these are the stored width and height.
    const int width = std::max(s.Width, first.width());
    const int height = std::max(s.Height, first.height());
    // Only the left edge is kept on the desktop; Top is used as stored.
    const int left = Settings::keepOnDesktopHorizontally(s.Left, width, desktop.left(), desktop.width());
    setGeometry(left, s.Top, width, height);
    views_.applyTabSettings(s.TAB1_Visible, s.TAB3_Visible);
    // The body view's default attributes: what a read mail's text is shown in.
    QFont font = bodyView()->document()->defaultFont();
    font.setFamilies({s.FontName});
    font.setPointSize(s.FontSize);
    bodyView()->document()->setDefaultFont(font);
    // Setting the target again makes the lists show the new default font.
    fontBar_->setTarget(bodyView());
}

QSize MainWindow::firstStartSize() const {
    // Both bars side by side, plus two handles and 24 pixels to spare.
    const int bars = buttonBar_->sizeHint().width() + fontBar_->sizeHint().width() + 2 * style()->pixelMetric(QStyle::PM_ToolBarHandleExtent) + 24;
    const int chrome = menuBar()->sizeHint().height() +
                       std::max(buttonBar_->sizeHint().height(), fontBar_->sizeHint().height()) +
                       statusBar()->sizeHint().height();
    // The stored upper pane height, plus the handle, plus the page area's minimum height.
    const int pane = session_.settings.Panel1Height + splitter_->handleWidth() + pages_->minimumSizeHint().height();
    return {bars, chrome + pane + 8};
}

void MainWindow::storeSettings() {
    Settings& s = session_.settings;
    const QRect frame = geometry();
    s.Left = frame.left();
    s.Top = frame.top();
    s.Width = frame.width();
    s.Height = frame.height();
    // Stored as at least 10 pixels; value(0) gives 0 when the splitter reports no sizes.
    s.Panel1Height = std::max(10, splitter_->sizes().value(0));
    const QFont font = bodyView()->document()->defaultFont();
    s.FontName = font.family();
    s.FontSize = font.pointSize();
    s.TAB1_Visible = commands_.isChecked(Command::DispTAB1);
    s.TAB3_Visible = commands_.isChecked(Command::DispTAB3);
    // The list layout is stored only once openArchive has made the list window.
    if (listWindow_) {
        s.listColumns = listWindow_->columns();
        s.LstWidth = listWindow_->docking().LstWidth;
        s.LstHeight = listWindow_->docking().LstHeight;
    }
}

void MainWindow::syncViews() {
    upper_->setViewState(views_.bodyViewVisible(), views_.fileListsVisible(), views_.senderPanelVisible(),
                         views_.dropAreaAttached());
    syncListPlacement();
    // Until the sender view exists, only the upper pane and the list placement follow.
    if (!sender_) return;
    // The font bar formats the template while the sender view is shown.
    sender_->setShown(views_.senderPanelVisible());
    fontBar_->setTarget(views_.senderPanelVisible() ? sender_->page()->editor() : bodyView());
}

void MainWindow::syncBody() {
    // Unchanged text is not set again, because setPlainText would move the caret back to the
    // start.
    if (shownBody_ == messageView_.bodyText()) return;
    shownBody_ = messageView_.bodyText();
    bodyView()->setPlainText(shownBody_);
}

void MainWindow::showCaret() {
    QTextEdit* editor = bodyView();
    // Updates only when the editor is focused and not empty; for example, the start of the third
    // line shows "Line:   3 Col:   1".
    if (!editor->hasFocus() || editor->document()->isEmpty()) return;
    const QTextCursor cursor = editor->textCursor();
    statusPanels_[0]->setText(
        QString::asprintf("Line: %3d Col: %3d", cursor.blockNumber() + 1, cursor.positionInBlock() + 1));
}

void MainWindow::updateConnectImage() {
    // Does nothing before the button exists, since this is also reached while the command area is
    // being built.
    if (connectButton_) connectButton_->setIcon(connectIcon(commands_.imageIndex(Command::DBConnect), sizing_.buttonImageSize));
}

void MainWindow::chooseTheme(int n) {
    // Goes on only when the theme change needs a restart; the colour list, and for theme 4 the
    // text colour, are reset to black before closing.
    if (ThemeExecute(n, session_.settings.StyleNum, commands_, dialogs_) != ThemeChange::Restart) return;
    if (n == 0) fontBar_->colourList()->setCurrentIndex(0);
    if (n == 4) {
        fontBar_->colourList()->setCurrentIndex(0);
        bodyView()->setTextColor(Qt::black);
    }
    restartRequested_ = true;
    close();
}

void MainWindow::printBodyView() {
    QPrinter printer;
    printer.setDocName(QStringLiteral("印刷Title"));
    QPrintDialog dialog(&printer, this);
    // Prints only when the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted) bodyView()->print(&printer);
}

void MainWindow::openHelp(const QString& page) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void MainWindow::showBarAgain(QToolBar* bar, Command showCommand) {
    // Docks the bar back in the top area and shows it.
    addToolBar(Qt::TopToolBarArea, bar);
    bar->show();
    commands_.setEnabled(showCommand, false);
}

void MainWindow::openArchive() {
    if (!archive_) return;
    archive_->openArchive(session_.settings);
    TDm_Ldb& dataModule = archive_->dataModule();
    // An empty title from the data module keeps the current one.
    if (!dataModule.windowTitle().isEmpty()) setWindowTitle(dataModule.windowTitle());
    commands_.setEnabled(Command::DBConnect, dataModule.DBConnectEnabled());
    listWindow_ = new TDBListFrm;
    listWindow_->setTable(&dataModule.FDTbl1());
    listWindow_->applyColumns(session_.settings.listColumns);
    listWindow_->setCellFontSize(session_.settings.DBLstFrmFontSize);
    listWindow_->docking().LstWidth = session_.settings.LstWidth;
    listWindow_->docking().LstHeight = session_.settings.LstHeight;
    // The list's cell font follows the views' font size changes.
    connect(&views_, &MainWindowViews::listFontSizeChanged, listWindow_, &TDBListFrm::setCellFontSize);
    listWindow_->setPopupMenu(actions_->popup(PopupMenu::ArchiveList, listWindow_));
    pages_->setListWindow(listWindow_);
    // The core reads the list's current row through this callback.
    core_.attachArchive(dataModule, [this] { return listWindow_->currentRow(); });
    archiveSearch_ = std::make_unique<ArchiveSearchBinding>(
        ArchiveSearchBinding::Parts{views_, *archive_, session_, dialogs_, sizing_.CDpi, this});
    archiveSearch_->bind();
    connect(listWindow_, &TDBListFrm::rowDoubleClicked, this, [this] { core_.messageCommands().DBGrid1DblClick(); });
    // A double click on its tab takes the list out of the page area; closing
    // the list window, or the archive, docks it back.
    connect(pages_, &QTabWidget::tabBarDoubleClicked, this, [this](int index) {
        // Only a docked list can be taken out by a double click on its tab.
        if (index == static_cast<int>(Page::DbList) && views_.listDocked()) views_.pageDraggedOut(Page::DbList);
    });
    // The views decide whether the list window may close.
    listWindow_->setCloseQuery([this] { return views_.listWindowCloseRequest(); });
    // Places the new list window where the views want it.
    syncListPlacement();
}

void MainWindow::syncListPlacement() {
    if (!listWindow_) return;
    const bool floats = views_.listFloats();
    // Nothing to do when the placement already matches: the list floats and is undocked, or it is
    // docked and does not float.
    if (floats != pages_->listWindowDocked()) return;
    if (floats) {
        const ListDocking& docking = listWindow_->docking();
        // The undocked window takes the stored list width and height.
        pages_->undockListWindow(QSize(docking.LstWidth, docking.LstHeight));
        listWindow_->FormEndDock(ListDocking::Container::Other);
    } else {
        pages_->dockListWindow();
        listWindow_->FormEndDock(ListDocking::Container::Page);
    }
}

void MainWindow::openMailFiles(const QStringList& files) {
    // Files are ignored after a refused start.
    if (!startRefused_) core_.mailImport().openFiles(files);
}

void MainWindow::bringToFront(const QStringList& files) {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // Out of the socket's handler: reading a mail waits while processing events.
    if (!files.isEmpty()) QTimer::singleShot(0, this, [this, files] { openMailFiles(files); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bodyView()) {
        // The views learn whether the body view holds text when the mouse enters it.
        if (event->type() == QEvent::Enter) views_.EditorMouseEnter(!bodyView()->document()->isEmpty());
        if (event->type() == QEvent::FocusIn) showCaret();
    }
    // The event always passes on; the filter only watches.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs only at the first show.
    if (firstShowDone_) return;
    firstShowDone_ = true;
    // The upper pane takes its stored height out of the splitter's own
    // height, known once the window is laid out; the window's whole height
    // would squeeze it a little at every start.
    const int upper = session_.settings.Panel1Height;
    // For example, with a 600-pixel splitter, a 5-pixel handle and 200 stored, the sizes are 200
    // and 395; the page area keeps at least 1.
    splitter_->setSizes({upper, std::max(1, splitter_->height() - splitter_->handleWidth() - upper)});
    // The focus passes once through the font lists and rests in the body view.
    fontBar_->nameList()->setFocus();
    fontBar_->sizeList()->setFocus();
    // The colour list takes focus only while visible; it is hidden outside theme 0.
    if (fontBar_->colourList()->isVisible()) fontBar_->colourList()->setFocus();
    bodyView()->setFocus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // After a refused start, nothing was loaded, so nothing is stored or released.
    if (startRefused_) {
        event->accept();
        return;
    }
    // The cleanup callback disables both zoom commands and closes the browser.
    session_.cleanUp(dialogs_, [this] {
        commands_.setEnabled(Command::Zoom_IncMgn, false);
        commands_.setEnabled(Command::Zoom_DecMgn, false);
        htmlView()->closeBrowser();
    });
    // Window, list and sender state go into the session before the single save.
    storeSettings();
    sender_->storeIntoSession();
    session_.save();
    // The lock is released last, after the settings are saved.
    archive_->releaseLock();
    event->accept();
}

}  // namespace korvessa::ui
