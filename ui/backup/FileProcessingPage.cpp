/*
 * Builds the file-processing view as two widget trees: a page with a folder browser (a folder tree
 * plus an icon or details file list filtered by a mask) beside a backup settings panel, and a
 * separate pair of before and after lists. Clicks and edits feed a FileSelection, the settings
 * fields and the side-file mask and rank lists. After each change, showState rebuilds both lists
 * from the selection and enables the buttons from it. Navigation always goes through setRoot and
 * openFolder, which keep both QFileSystemModels, the proxy's folder, both file views, the path box
 * and the tree in step. A backup run enables the done button, and finish clears the selection and
 * closes the list.
 */
#include "ui/backup/FileProcessingPage.h"

#include "app/AppSession.h"
#include "app/Settings.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "archive/ArchiveStartup.h"
#include "archive/DatabaseSettings.h"
#include "backup/ArchiveInUse.h"
#include "backup/BackupRun.h"
#include "backup/BrowserRules.h"
#include "backup/FileMask.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace korvessa::ui {

// The file list's entries: those of the current folder that the mask lets
// through, none while the list is closed.
class MaskedFileList : public QSortFilterProxyModel {
public:
    // Holds references, not copies: the mask flag and mask list are read at each filter call, so
    // whoever changes them must call refilter for the views to follow.
    MaskedFileList(Settings& settings, SideFileContents& sideFiles, QObject* parent)
        : QSortFilterProxyModel(parent), settings_(settings), sideFiles_(sideFiles) {}

    // Kept as a persistent index so it stays valid while the file model inserts and moves rows;
    // invalidateFilter re-runs filterAcceptsRow over the source rows.
    void setFolder(const QModelIndex& folder) {
        folder_ = folder;
        invalidateFilter();
    }
    void setOpen(bool open) {
        open_ = open;
        invalidateFilter();
    }
    void refilter() { invalidateFilter(); }

protected:
    // Only rows directly under the chosen folder are filtered. Any other row, including the
    // folder's ancestors, passes, so the folder itself stays mappable from the root down. A closed
    // list hides every entry of the folder, whatever the mask says.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (parent != folder_) return true;
        if (!open_) return false;
        // The static_cast holds because buildBrowser sets files_, a QFileSystemModel, as the
        // source model.
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex entry = model->index(row, 0, parent);
        return showInFileList(model->fileName(entry), model->isDir(entry), settings_.MSKFlg, sideFiles_.maskList);
    }

private:
    Settings& settings_;
    SideFileContents& sideFiles_;
    // Compared with `parent` above; an unset index makes no real folder match, so all rows pass
    // until setFolder is called.
    QPersistentModelIndex folder_;
    bool open_ = true;
};

namespace {

// The button is parented to the bar and added through addWidget, so the bar owns it; callers
// connect its clicked signal themselves.
QToolButton* toolButton(QToolBar* bar, QStyle::StandardPixmap icon, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolTip(hint);
    bar->addWidget(button);
    return button;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

// marks_ gets no list at all when no rank names were stored, rather than an empty one. Dlmt_Str is
// derived from the stored radio index RGroup4, the same index the delimiter buttons use.
FileProcessingPage::FileProcessingPage(Settings& settings, SideFileContents& sideFiles, ArchiveStartup& archive,
                                       UserDialogs& dialogs, QObject* parent)
    : QObject(parent), settings_(settings), sideFiles_(sideFiles), archive_(archive), dialogs_(dialogs),
      marks_(sideFiles.rankNames.isEmpty() ? std::nullopt : std::optional<QStringList>(sideFiles.rankNames)),
      Dlmt_Str(delimiterForIndex(settings.RGroup4)) {
    // The page is created without a parent: the destructor deletes it only if nobody has placed it
    // in a window.
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("DbFilePage"));
    auto* layout = new QHBoxLayout(page_);
    auto* splitter = new QSplitter(page_);
    layout->addWidget(splitter);
    auto* browser = new QWidget(splitter);
    browser->setLayout(new QVBoxLayout);
    auto* panel = new QWidget(splitter);
    panel->setLayout(new QVBoxLayout);
    // The browser pane takes three parts of the extra width and the settings panel two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // The browser opens its folder as it is built, which shows the state of
    // the lists and buttons: those come first.
    buildLists();
    // buildBrowser also connects maskSwitch_ and maskBox_, so the panel has to exist before it.
    buildSettingsPanel();
    buildBrowser();
}

FileProcessingPage::~FileProcessingPage() {
    // The views are owned by whoever placed them; a page never shown is
    // still ours.
    for (QWidget* widget : {page_.data(), lists_.data()})
        if (widget && !widget->parentWidget()) delete widget;
}

void FileProcessingPage::buildBrowser() {
    // widget(0) is the browser pane made in the constructor; buildSettingsPanel takes widget(1)
    // the same way.
    auto* browser = page_->findChild<QSplitter*>()->widget(0);
    auto* layout = static_cast<QVBoxLayout*>(browser->layout());
    auto* bar = new QToolBar(browser);
    auto* browse = toolButton(bar, QStyle::SP_DirOpenIcon, QStringLiteral("フォルダーの参照"));
    // The tree button's checked state mirrors TreeViewSW. The theme icon is used when the platform
    // has one, otherwise the standard icon set just before.
    treeButton_ = toolButton(bar, QStyle::SP_DirLinkIcon, QStringLiteral("フォルダー・ツリー表示"));
    treeButton_->setIcon(QIcon::fromTheme(QStringLiteral("view-list-tree"), treeButton_->icon()));
    treeButton_->setCheckable(true);
    treeButton_->setChecked(settings_.TreeViewSW);
    upButton_ = toolButton(bar, QStyle::SP_FileDialogToParent, QStringLiteral("上の階層へ"));
    const QString styles[4] = {QStringLiteral("アイコン表示"), QStringLiteral("小アイコン表示"),
                               QStringLiteral("一覧表示"), QStringLiteral("詳細表示")};
    const QStyle::StandardPixmap styleIcons[4] = {QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogInfoView,
                                                  QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView};
    // Button i passes i to applyViewStyle, so the order of `styles` must match the style numbers 0
    // to 3.
    for (int i = 0; i < 4; ++i)
        connect(toolButton(bar, styleIcons[i], styles[i]), &QToolButton::clicked, this, [this, i] {
            applyViewStyle(i);
        });
    auto* home = toolButton(bar, QStyle::SP_DirHomeIcon, QStringLiteral("ホームフォルダーに設定します"));
    // Its icon and tooltip are replaced by showState whenever the list's state changes.
    listButton_ = toolButton(bar, QStyle::SP_DirOpenIcon, QStringLiteral("フォルダーを閉じます"));
    layout->addWidget(bar);

    path_ = new QLineEdit(browser);
    path_->setObjectName(QStringLiteral("scbPath"));
    // Watched only for a double click, which toggles the list open or closed.
    path_->installEventFilter(this);
    layout->addWidget(path_);

    // Two models are needed: the tree lists directories only, under root_, while the file list
    // lists every entry of the current folder.
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    masked_ = new MaskedFileList(settings_, sideFiles_, this);
    masked_->setSourceModel(files_);
    masked_->setSortCaseSensitivity(Qt::CaseInsensitive);

    auto* split = new QSplitter(browser);
    browserSplit_ = split;
    tree_ = new QTreeView(split);
    tree_->setObjectName(QStringLiteral("sTreeView"));
    tree_->setModel(folders_);
    // Only the name column stays in the tree.
    for (int c = 1; c < folders_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->setHeaderHidden(true);
    tree_->setVisible(settings_.TreeViewSW);
    fileViews_ = new QStackedWidget(split);
    iconView_ = new QListView(fileViews_);
    detailsView_ = new QTreeView(fileViews_);
    detailsView_->setRootIsDecorated(false);
    detailsView_->setSortingEnabled(true);
    // Both views share one proxy and are pages of the stack. A double click opens a folder, or
    // chooses a file as a double click.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView_), static_cast<QAbstractItemView*>(detailsView_)}) {
        view->setObjectName(QStringLiteral("sListView"));
        view->setModel(masked_);
        fileViews_->addWidget(view);
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            const QModelIndex source = masked_->mapToSource(index);
            if (files_->isDir(source)) openFolder(files_->filePath(source));
            else chooseOne(files_->filePath(source), true);
        });
    }
    // Sharing the selection model keeps the current entry when the view style switches; "個別選択"
    // reads it from whichever view is showing.
    detailsView_->setSelectionModel(iconView_->selectionModel());
    // Losing focus saves the details view's column widths.
    detailsView_->installEventFilter(this);
    // A stored width under 10 counts as unset: a stored 0 gives a tree of 160 and a list of 400.
    const int width = settings_.TreeViewWidth < 10 ? 160 : settings_.TreeViewWidth;
    split->setSizes({width, 400});
    layout->addWidget(split, 1);
    buildConnectionCheck(layout, browser);

    connect(browse, &QToolButton::clicked, this, [this] {
        const QString folder = dialogs_.chooseFolder(QStringLiteral("【フォルダーを選択します】"), root_);
        if (!folder.isEmpty()) setRoot(folder);
    });
    connect(treeButton_, &QToolButton::toggled, this, &FileProcessingPage::showTree);
    // The width is saved only while the tree is visible, so a hidden tree's zero width never
    // overwrites it.
    connect(split, &QSplitter::splitterMoved, this, [this] {
        if (tree_->isVisible()) settings_.TreeViewWidth = browserSplit_->sizes().value(0);
    });
    connect(upButton_, &QToolButton::clicked, this, [this] {
        const QString folder = currentFolder();
        // Both paths are cleaned so that "/data/" and "/data" compare equal; the up button stops
        // at root_.
        if (QDir::cleanPath(folder) != QDir::cleanPath(root_)) openFolder(QFileInfo(folder).absolutePath());
    });
    connect(home, &QToolButton::clicked, this, [this] {
        setRoot(currentFolder());
        settings_.Home_HolderPath = root_;
    });
    connect(listButton_, &QToolButton::clicked, this, [this] { setListOpen(!listOpen_); });
    connect(path_, &QLineEdit::returnPressed, this, [this] {
        const QString folder = QDir::cleanPath(path_->text().trimmed());
        // The "/" suffix on both sides keeps "/data/ab" from counting as inside a root of
        // "/data/a". A folder that is not accepted puts the current folder's path back in the box.
        if (QFileInfo(folder).isDir() && (folder + u'/').startsWith(QDir::cleanPath(root_) + u'/')) openFolder(folder);
        else path_->setText(currentFolder());
    });
    // The widths are stored before the folder changes. openFolder changes the tree's current index
    // only when it differs, so this handler does not re-enter itself.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        storeColumnWidths();
        if (index.isValid()) openFolder(folders_->filePath(index));
    });
    connect(maskSwitch_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.MSKFlg = on;
        // setPlainText emits textChanged, which already runs takeMaskText; the explicit call
        // covers an unchanged text.
        maskBox_->setPlainText(maskBox_->toPlainText().trimmed());
        takeMaskText();
        masked_->refilter();
    });
    connect(maskBox_, &QPlainTextEdit::textChanged, this, &FileProcessingPage::takeMaskText);
    // QFileSystemModel reads folders in the background, so sorting, widths and button states wait
    // for the folder to finish loading.
    connect(files_, &QFileSystemModel::directoryLoaded, this, [this] {
        masked_->sort(0);
        applyColumnWidths();
        showState();
    });
    connect(masked_, &QAbstractItemModel::rowsInserted, this, &FileProcessingPage::showState);
    connect(masked_, &QAbstractItemModel::modelReset, this, &FileProcessingPage::showState);

    // The view style is applied after the first folder is opened, since it may apply column widths
    // to the details view.
    setRoot(browserRoot(settings_.Home_HolderPath));
    applyViewStyle(settings_.vStyleNum);
}

void FileProcessingPage::buildSettingsPanel() {
    auto* panel = page_->findChild<QSplitter*>()->widget(1);
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    auto* box = new QGroupBox(QStringLiteral("【DB File Backup処理】"), panel);
    auto* grid = new QGridLayout(box);
    layout->addWidget(box);
    layout->addStretch();
    // The mask box takes the panel's height under its fixed part.
    maskSwitch_ = new QCheckBox(QStringLiteral("File Mask 有効"), panel);
    maskSwitch_->setChecked(settings_.MSKFlg);
    maskBox_ = new QPlainTextEdit(panel);
    maskBox_->setObjectName(QStringLiteral("Memo3"));
    maskBox_->setPlainText(sideFiles_.maskList.join(u'\n'));
    // Its height is a ceiling, not a floor: the panel must stay free to
    // shrink, which then shrinks or hides the box.
    maskBox_->setMinimumHeight(1);
    maskBox_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(maskSwitch_);
    layout->addWidget(maskBox_, 1);
    settingsPanel_ = panel;
    // The panel's resize events drive fitMaskBox.
    panel->installEventFilter(this);

    grid->addWidget(new QLabel(QStringLiteral("識別文字："), box), 0, 0);
    mark_ = new QComboBox(box);
    mark_->setObjectName(QStringLiteral("ComboBox2"));
    mark_->setEditable(true);
    mark_->setInsertPolicy(QComboBox::NoInsert);
    // The combo's items come from the mark history; entries typed by the user are not inserted by
    // the combo itself, because markEntered and showMarks rebuild the list.
    mark_->addItems(marks_.entries());
    mark_->setEditText(marks_.initialText());
    // The filter sits on the combo's line edit, where the keys, double clicks and focus changes
    // arrive.
    mark_->lineEdit()->installEventFilter(this);
    grid->addWidget(mark_, 0, 1, 1, 2);
    header_ = new QCheckBox(QStringLiteral("ヘッダーに識別表示をつける"), box);
    header_->setChecked(settings_.ChkBx8);
    footer_ = new QCheckBox(QStringLiteral("フッターに日付をつける"), box);
    footer_->setChecked(settings_.ChkBx9);
    // Starts at today's date and shows it as, for example, 20240131.
    date_ = new QDateEdit(QDate::currentDate(), box);
    date_->setDisplayFormat(QStringLiteral("yyyyMMdd"));
    date_->setCalendarPopup(true);
    grid->addWidget(header_, 1, 0, 1, 3);
    grid->addWidget(footer_, 2, 0, 1, 2);
    grid->addWidget(date_, 2, 2);

    grid->addWidget(new QLabel(QStringLiteral("区切り文字："), box), 3, 0);
    auto* row = new QHBoxLayout;
    delimiter_ = new QButtonGroup(this);
    const QString items[4] = {QStringLiteral("アンダーバー"), QStringLiteral("ハイフン"), QStringLiteral("スペース"),
                              QStringLiteral("無し")};
    // Radio ids 0 to 3 are the same indexes that delimiterForIndex and RGroup4 use.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(items[i], box);
        delimiter_->addButton(radio, i);
        row->addWidget(radio);
    }
    row->addStretch();
    delimiter_->button(indexForDelimiter(Dlmt_Str))->setChecked(true);
    grid->addLayout(row, 3, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Backup先："), box), 4, 0);
    backupFolder_ = new QLineEdit(box);
    backupFolder_->setObjectName(QStringLiteral("Edit11"));
    // A stored backup folder that is no longer a directory is not shown, but it stays in the
    // settings.
    if (QFileInfo(settings_.Backup_HolderPath).isDir()) backupFolder_->setText(settings_.Backup_HolderPath);
    auto* chooseBackup = new QToolButton(box);
    chooseBackup->setText(QStringLiteral("…"));
    grid->addWidget(backupFolder_, 4, 1);
    grid->addWidget(chooseBackup, 4, 2);

    selectAll_ = new QPushButton(QStringLiteral("一括選択"), box);
    selectOne_ = new QPushButton(QStringLiteral("個別選択"), box);
    backup_ = new QPushButton(QStringLiteral("バックアップ実行"), box);
    done_ = new QPushButton(QStringLiteral("完了"), box);
    auto* buttons = new QGridLayout;
    buttons->addWidget(selectAll_, 0, 0);
    buttons->addWidget(selectOne_, 0, 1);
    buttons->addWidget(backup_, 1, 0);
    buttons->addWidget(done_, 1, 1);
    grid->addLayout(buttons, 5, 0, 1, 3);


    // The mark is enabled only with the header switch, the date only with the footer switch, and
    // the delimiters with either. Header off and footer on, for example, leaves the mark disabled
    // but the date and delimiters enabled.
    auto switches = [this] {
        mark_->setEnabled(header_->isChecked());
        date_->setEnabled(footer_->isChecked());
        for (QAbstractButton* b : delimiter_->buttons()) b->setEnabled(header_->isChecked() || footer_->isChecked());
    };
    switches();
    connect(header_, &QCheckBox::toggled, this, [this, switches](bool on) {
        settings_.ChkBx8 = on;
        switches();
    });
    connect(footer_, &QCheckBox::toggled, this, [this, switches](bool on) {
        settings_.ChkBx9 = on;
        // Turning the footer on resets the date to today.
        if (on) date_->setDate(QDate::currentDate());
        switches();
    });
    connect(delimiter_, &QButtonGroup::idClicked, this, &FileProcessingPage::delimiterChosen);
    connect(mark_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Checked on every edit of the text, so a warning can appear while the user is still
        // typing.
        if (const std::optional<QString> warning = MarkHistory::warningFor(text)) dialogs_.showMessage(*warning);
    });
    // The index picked from the list, handed to the mark history when a mark is entered.
    connect(mark_, &QComboBox::activated, this, [this](int index) { RNK_StrNum = index; });
    connect(chooseBackup, &QToolButton::clicked, this, [this] {
        const QString folder = dialogs_.chooseFolder(
            QStringLiteral("【バックアップＤＢファイルを保存するフォルダーを選択します】"), settings_.Backup_HolderPath);
        if (folder.isEmpty()) return;
        settings_.Backup_HolderPath = folder;
        backupFolder_->setText(folder);
    });
    connect(backupFolder_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Clearing the box keeps the previous path in the settings.
        if (!text.isEmpty() && text != settings_.Backup_HolderPath) settings_.Backup_HolderPath = text;
    });
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        // Offers every entry of the file list, in display order.
        selection_.selectAll(listedPaths(), dialogs_);
        showState();
    });
    connect(selectOne_, &QPushButton::clicked, this, [this] {
        const QModelIndex current = fileListView()->currentIndex();
        if (!current.isValid()) return;
        // Does nothing without a current entry; the path is mapped from the proxy back to the file
        // model.
        chooseOne(files_->filePath(masked_->mapToSource(current)), false);
    });
    connect(backup_, &QPushButton::clicked, this, &FileProcessingPage::runBackup);
    connect(done_, &QPushButton::clicked, this, &FileProcessingPage::finish);
}

// Adds a row under the file list; the host and file are read from its fields only when the check
// button is pressed.
void FileProcessingPage::buildConnectionCheck(QBoxLayout* layout, QWidget* parent) {
    // One row under the file list: the settings panel keeps its height for
    // the backup fields and the mask box.
    auto* checkBox = new QGroupBox(QStringLiteral("DB 接続check"), parent);
    auto* row = new QHBoxLayout(checkBox);
    row->addWidget(new QLabel(QStringLiteral("Host名："), checkBox));
    checkHost_ = new QLineEdit(checkBox);
    row->addWidget(checkHost_, 1);
    row->addWidget(new QLabel(QStringLiteral("DBファイル："), checkBox));
    checkFile_ = new QLineEdit(checkBox);
    row->addWidget(checkFile_, 3);
    auto* chooseFile = new QToolButton(checkBox);
    chooseFile->setText(QStringLiteral("・・・"));
    row->addWidget(chooseFile);
    check_ = new QPushButton(QStringLiteral("接続check"), checkBox);
    row->addWidget(check_);
    layout->addWidget(checkBox);

    connect(chooseFile, &QToolButton::clicked, this, [this] {
        FileDialogRequest request;
        request.caption = QStringLiteral("DBファイル");
        request.filters = {QStringLiteral("Firebird DBファイル (*.fdb)"), QStringLiteral("Interbase DBファイル (*.gdb)")};
        // Only the first chosen file is used.
        const FileChoice choice = dialogs_.chooseFilesToOpen(request);
        if (!choice.files.isEmpty()) checkFile_->setText(choice.files.first());
    });
    connect(check_, &QPushButton::clicked, this, [this] {
        // checkConnection is called inside the handler, so the button stays disabled until it
        // returns.
        check_->setEnabled(false);
        checkConnection(archive_.dataModule(), settings_, checkHost_->text().trimmed(), checkFile_->text().trimmed(),
                        dialogs_);
        check_->setEnabled(true);
    });
}

// Like the page, this widget is created without a parent and is owned by whoever places it.
void FileProcessingPage::buildLists() {
    lists_ = new QWidget;
    lists_->setObjectName(QStringLiteral("FileLists"));
    auto* layout = new QHBoxLayout(lists_);
    auto* beforeBox = new QWidget(lists_);
    auto* beforeLayout = new QVBoxLayout(beforeBox);
    beforeLayout->addWidget(heading(QStringLiteral("【処理前ファイル・リスト】"), beforeBox));
    before_ = new QListWidget(beforeBox);
    // Extended selection lets Del and cut act on several rows at once.
    before_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    before_->setContextMenuPolicy(Qt::CustomContextMenu);
    beforeLayout->addWidget(before_);
    auto* buttons = new QHBoxLayout;
    auto* del = new QPushButton(QStringLiteral("Del"), beforeBox);
    auto* clear = new QPushButton(QStringLiteral("Clear"), beforeBox);
    buttons->addWidget(del);
    buttons->addWidget(clear);
    buttons->addStretch();
    beforeLayout->addLayout(buttons);
    auto* afterBox = new QWidget(lists_);
    auto* afterLayout = new QVBoxLayout(afterBox);
    afterLayout->addWidget(heading(QStringLiteral("【処理後ファイル・リスト】"), afterBox));
    after_ = new QListWidget(afterBox);
    afterLayout->addWidget(after_);
    layout->addWidget(beforeBox);
    layout->addWidget(afterBox);

    auto* menu = new QMenu(before_);
    QAction* cut = menu->addAction(QStringLiteral("切り取り(&T)"));
    cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction* all = menu->addAction(QStringLiteral("すべてを削除(&A)"));
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // WidgetShortcut makes Ctrl+X and Ctrl+A act only while the before list has focus.
    for (QAction* action : {cut, all}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        before_->addAction(action);
    }
    // The request position is in viewport coordinates, so the viewport maps it to the screen.
    connect(before_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(before_->viewport()->mapToGlobal(at)); });
    connect(cut, &QAction::triggered, this, [this] {
        selection_.cutRows(selectedBeforeRows());
        showState();
    });
    auto clearAll = [this] {
        selection_.clear();
        showState();
    };
    // The menu item and the Clear button share the same handler.
    connect(all, &QAction::triggered, this, clearAll);
    connect(clear, &QPushButton::clicked, this, clearAll);
    connect(del, &QPushButton::clicked, this, [this] {
        selection_.removeRows(selectedBeforeRows());
        showState();
    });
}

QList<int> FileProcessingPage::selectedBeforeRows() const {
    QList<int> rows;
    // selectedRows gives one index for each fully selected row.
    for (const QModelIndex& index : before_->selectionModel()->selectedRows()) rows << index.row();
    return rows;
}

QAbstractItemView* FileProcessingPage::fileListView() const {
    return static_cast<QAbstractItemView*>(fileViews_->currentWidget());
}

QString FileProcessingPage::currentFolder() const {
    // The view's root index belongs to the proxy, so it is mapped to the file model before its
    // path is read.
    return files_->filePath(masked_->mapToSource(fileListView()->rootIndex()));
}

QStringList FileProcessingPage::listedPaths() const {
    QStringList paths;
    const QModelIndex folder = fileListView()->rootIndex();
    // Rows are read from the proxy, so the paths follow its sorted and filtered order.
    for (int row = 0; row < masked_->rowCount(folder); ++row)
        paths << files_->filePath(masked_->mapToSource(masked_->index(row, 0, folder)));
    return paths;
}

void FileProcessingPage::setRoot(const QString& folder) {
    // Every later comparison with root_ relies on it being cleaned here.
    root_ = QDir::cleanPath(folder);
    folders_->setRootPath(root_);
    tree_->setRootIndex(folders_->index(root_));
    openFolder(root_);
}

void FileProcessingPage::openFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    // setRootPath starts loading the folder; its rows may arrive after this method returns.
    files_->setRootPath(clean);
    const QModelIndex source = files_->index(clean);
    // The folder is set before mapping. For example, when /a/b opens from /a with the list closed,
    // the old filter would reject /a/b itself and the mapped root would be invalid.
    masked_->setFolder(source);
    const QModelIndex shown = masked_->mapFromSource(source);
    iconView_->setRootIndex(shown);
    detailsView_->setRootIndex(shown);
    path_->setText(clean);
    // The up button is disabled at root_.
    upButton_->setEnabled(clean != root_);
    const QModelIndex inTree = folders_->index(clean);
    // The check keeps the tree's currentChanged handler from opening the same folder again.
    if (tree_->currentIndex() != inTree) tree_->setCurrentIndex(inTree);
    showState();
}

void FileProcessingPage::showTree(bool shown) {
    settings_.TreeViewSW = shown;
    if (!shown) {
        tree_->hide();
        return;
    }
    // Without the home folder setting the tree starts again from the top.
    if (!settings_.Home_ShowFlg) setRoot(desktopFolder());
    tree_->show();
    QList<int> sizes = browserSplit_->sizes();
    // The tree's extra width is taken from the list pane. If treeWidthWhenShown returned 160 for
    // sizes {0, 600}, the result would be {160, 440}; the list pane never goes below 0.
    const int width = treeWidthWhenShown(sizes.value(0));
    if (width != sizes.value(0)) {
        sizes[1] = std::max(0, sizes.value(1) + sizes.value(0) - width);
        sizes[0] = width;
        browserSplit_->setSizes(sizes);
    }
}

void FileProcessingPage::fitMaskBox() {
    // No height from maskBoxHeight hides the box; otherwise the value caps its height.
    const std::optional<int> height = maskBoxHeight(settingsPanel_->height(), settingsPanel_->logicalDpiX());
    maskBox_->setVisible(height.has_value());
    if (height) maskBox_->setMaximumHeight(*height);
}

void FileProcessingPage::setListOpen(bool open) {
    listOpen_ = open;
    masked_->setOpen(open);
    showState();
}

void FileProcessingPage::applyViewStyle(int style) {
    // A style outside 0 to 3 falls back to 0. Style 3 is the details view; 0 shows 48-pixel icons
    // on a 96×80 grid; 1 shows 16-pixel icons left to right; 2 shows 16-pixel icons top to bottom.
    settings_.vStyleNum = style < 0 || style > 3 ? 0 : style;
    if (settings_.vStyleNum == 3) {
        fileViews_->setCurrentWidget(detailsView_);
        applyColumnWidths();
    } else {
        fileViews_->setCurrentWidget(iconView_);
        iconView_->setViewMode(settings_.vStyleNum == 0 ? QListView::IconMode : QListView::ListMode);
        const int size = settings_.vStyleNum == 0 ? 48 : 16;
        iconView_->setIconSize(QSize(size, size));
        iconView_->setFlow(settings_.vStyleNum == 2 ? QListView::TopToBottom : QListView::LeftToRight);
        iconView_->setWrapping(true);
        iconView_->setResizeMode(QListView::Adjust);
        iconView_->setGridSize(settings_.vStyleNum == 0 ? QSize(96, 80) : QSize());
    }
}

bool FileProcessingPage::widthsApply() const {
    const int columns = masked_->columnCount();
    // QFileSystemModel gives four columns, so widths apply when sColumnNum is at least 4 and at
    // least four widths are stored.
    return columns > 2 && settings_.sColumnNum >= columns && settings_.sColumnWidth.size() >= columns;
}

void FileProcessingPage::applyColumnWidths() {
    if (!widthsApply()) return;
    for (int c = 0; c < masked_->columnCount(); ++c) detailsView_->setColumnWidth(c, settings_.sColumnWidth[c]);
}

void FileProcessingPage::storeColumnWidths() {
    // A hidden view's widths are not stored, so they never replace the stored ones.
    if (!widthsApply() || !detailsView_->isVisible()) return;
    for (int c = 0; c < masked_->columnCount(); ++c) settings_.sColumnWidth[c] = detailsView_->columnWidth(c);
}

void FileProcessingPage::refreshList() {
    masked_->refilter();
    applyColumnWidths();
    showState();
}

void FileProcessingPage::showState() {
    before_->clear();
    before_->addItems(selection_.before());
    after_->clear();
    after_->addItems(selection_.after());
    // No entries when the list is closed or the folder is empty.
    const bool hasEntries = listOpen_ && masked_->rowCount(fileListView()->rootIndex()) > 0;
    selectAll_->setEnabled(selection_.selectionEnabled(hasEntries));
    selectOne_->setEnabled(selection_.selectionEnabled(hasEntries));
    backup_->setEnabled(selection_.backupEnabled());
    done_->setEnabled(doneEnabled_);
    // The tooltip and icon follow hasEntries rather than listOpen_, so an open but empty folder
    // shows the closed icon and the "open" tooltip.
    listButton_->setToolTip(hasEntries ? QStringLiteral("フォルダーを閉じます") : QStringLiteral("フォルダーを開きます"));
    listButton_->setIcon(page_->style()->standardIcon(hasEntries ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

void FileProcessingPage::takeMaskText() {
    const QString text = maskBox_->toPlainText();
    // An empty box leaves the previous mask list in place.
    if (text.isEmpty()) return;
    sideFiles_.maskList = splitLines(text);
    // Text that cleanMaskText reduces to nothing brings a message and empties the box. Clearing
    // the box runs this method again, which stops at the empty check.
    if (!cleanMaskText(text).isEmpty()) return;
    dialogs_.showMessage(kMaskMissing);
    maskBox_->clear();
}

void FileProcessingPage::chooseOne(const QString& path, bool byDoubleClick) {
    selection_.selectOne(path, byDoubleClick, dialogs_);
    showState();
}

void FileProcessingPage::runBackup() {
    BackupRunInput input;
    input.currentFolder = currentFolder();
    input.Backup_HolderPath = settings_.Backup_HolderPath;
    input.naming = {mark_->currentText(), Dlmt_Str, header_->isChecked(), footer_->isChecked(), date_->date()};
    // Marks the archive as in use for the length of the run.
    ArchiveInUse inUse(archive_.dataModule());
    backup_->setEnabled(false);
    korvessa::runBackup(selection_, input, dialogs_, &inUse);
    // "完了" stays enabled from the first backup until finish.
    doneEnabled_ = true;
    // Re-applies the mask, since the run may have changed the folder's entries, and showState sets
    // the backup button's state again from the selection.
    refreshList();
}

void FileProcessingPage::finish() {
    // Closing the list also clears the file list view.
    selection_.finish();
    doneEnabled_ = false;
    setListOpen(false);
    dialogs_.setStatusText(QString());
}

void FileProcessingPage::delimiterChosen(int index) {
    // A batch is named with one delimiter from its first copy to "完了".
    if (!selection_.after().isEmpty()) {
        // Re-checks the radio of the delimiter in use; Dlmt_Str and RGroup4 stay unchanged.
        delimiter_->button(indexForDelimiter(Dlmt_Str))->setChecked(true);
        return;
    }
    Dlmt_Str = delimiterForIndex(index);
    settings_.RGroup4 = index;
}

bool FileProcessingPage::eventFilter(QObject* watched, QEvent* event) {
    // The filter does not consume this event, so the view still handles its own focus loss.
    if (watched == detailsView_ && event->type() == QEvent::FocusOut) storeColumnWidths();
    if (watched == settingsPanel_ && event->type() == QEvent::Resize) fitMaskBox();
    // A double click on the path box is the list button's shortcut; the
    // folder models follow the disk on their own, so the tree needs no
    // reading again.
    if (watched == path_ && event->type() == QEvent::MouseButtonDblClick) {
        setListOpen(!listOpen_);
        return true;
    }
    // Beyond this point, only the mark combo's line edit is handled.
    if (watched != mark_->lineEdit()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Other keys go on to the line edit.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) break;
        markEntered();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        markEntered();
        return true;
    case QEvent::FocusOut:
        // Leaving the field with a mark records it in the history and shows the history's first
        // entry.
        if (!mark_->currentText().trimmed().isEmpty()) {
            marks_.maintain(mark_->currentText().trimmed());
            showMarks(marks_.entries().first());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FileProcessingPage::markEntered() {
    // The index last picked from the list goes to the history together with the typed text.
    showMarks(marks_.enter(mark_->currentText(), RNK_StrNum));
}

void FileProcessingPage::showMarks(const QString& text) {
    // The blocker keeps the rebuild from emitting editTextChanged, and with it the mark warning.
    const QSignalBlocker blocker(mark_);
    mark_->clear();
    mark_->addItems(marks_.entries());
    mark_->setEditText(text);
    // The rank names in the side files follow the history after every change.
    sideFiles_.rankNames = marks_.entries();
}

}  // namespace korvessa::ui
