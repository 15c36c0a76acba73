#pragma once
// The file-processing view: the folder browser with its mask (page "DB File
//処理"), the backup settings panel, the connection check, and the before
// and after lists that sit in the upper pane. Binds to the core's
// FileSelection, runBackup, MarkHistory and checkConnection.
#include "backup/FileSelection.h"
#include "backup/MarkHistory.h"

#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QAbstractItemView;

namespace korvessa {
class ArchiveStartup;
struct Settings;
struct SideFileContents;
class UserDialogs;
}  // namespace korvessa

namespace korvessa::ui {
class MaskedFileList;

class FileProcessingPage : public QObject {
    Q_OBJECT
public:
    FileProcessingPage(Settings& settings, SideFileContents& sideFiles, ArchiveStartup& archive,
                       UserDialogs& dialogs, QObject* parent = nullptr);
    ~FileProcessingPage() override;

    // The page "DB File処理" and the two lists for the upper pane; whoever
    // places them owns them.
    QWidget* page() const { return page_; }
    QWidget* fileLists() const { return lists_; }

    // The folder the browser shows, and the paths its file list shows in
    // display order.
    QString currentFolder() const;
    QStringList listedPaths() const;
    void openFolder(const QString& folder);

    const FileSelection& selection() const { return selection_; }
    // The controls, for the window and for tests.
    QPushButton* selectAllButton() const { return selectAll_; }
    QPushButton* selectOneButton() const { return selectOne_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* doneButton() const { return done_; }
    QComboBox* markBox() const { return mark_; }
    QCheckBox* headerSwitch() const { return header_; }
    QCheckBox* footerSwitch() const { return footer_; }
    QDateEdit* dateField() const { return date_; }
    QLineEdit* backupFolderField() const { return backupFolder_; }
    QPlainTextEdit* maskBox() const { return maskBox_; }
    QToolButton* treeButton() const { return treeButton_; }
    QTreeView* folderTree() const { return tree_; }
    QString root() const { return root_; }
    QAbstractItemView* fileListView() const;

    // "個別選択" on the entry at `path` of the file list.
    void chooseOne(const QString& path, bool byDoubleClick);
    void runBackup();
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBrowser();
    void buildSettingsPanel();
    void buildLists();
    void buildConnectionCheck(QBoxLayout* layout, QWidget* parent);
    void setRoot(const QString& folder);
    void setListOpen(bool open);
    // The tree button: shows the tree (from the top when the home folder is
    // not kept) at a usable width, or hides it.
    void showTree(bool shown);
    void fitMaskBox();
    void applyViewStyle(int style);
    // The details view's column widths: taken from and kept in the settings
    // while the view has more than two columns and the settings hold a
    // width for each.
    bool widthsApply() const;
    void applyColumnWidths();
    void storeColumnWidths();
    void refreshList();
    void showState();
    void takeMaskText();
    void markEntered();
    void showMarks(const QString& text);
    void delimiterChosen(int index);
    QStringList selectedNames() const;
    QList<int> selectedBeforeRows() const;

    Settings& settings_;
    SideFileContents& sideFiles_;
    ArchiveStartup& archive_;
    UserDialogs& dialogs_;
    FileSelection selection_;
    MarkHistory marks_;
    int RNK_StrNum = -1;
    QString Dlmt_Str;
    bool doneEnabled_ = false;
    bool listOpen_ = true;
    QString root_;

    // Placed in a window, they die with it, possibly before this object.
    QPointer<QWidget> page_;
    QPointer<QWidget> lists_;
    QFileSystemModel* folders_ = nullptr;
    QFileSystemModel* files_ = nullptr;
    MaskedFileList* masked_ = nullptr;
    QTreeView* tree_ = nullptr;
    QSplitter* browserSplit_ = nullptr;
    QWidget* settingsPanel_ = nullptr;
    QStackedWidget* fileViews_ = nullptr;
    QListView* iconView_ = nullptr;
    QTreeView* detailsView_ = nullptr;
    QLineEdit* path_ = nullptr;
    QToolButton* treeButton_ = nullptr;
    QToolButton* upButton_ = nullptr;
    QToolButton* listButton_ = nullptr;
    QCheckBox* maskSwitch_ = nullptr;
    QPlainTextEdit* maskBox_ = nullptr;
    QComboBox* mark_ = nullptr;
    QCheckBox* header_ = nullptr;
    QCheckBox* footer_ = nullptr;
    QDateEdit* date_ = nullptr;
    QButtonGroup* delimiter_ = nullptr;
    QLineEdit* backupFolder_ = nullptr;
    QLineEdit* checkHost_ = nullptr;
    QLineEdit* checkFile_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* selectOne_ = nullptr;
    QPushButton* backup_ = nullptr;
    QPushButton* done_ = nullptr;
    QListWidget* before_ = nullptr;
    QListWidget* after_ = nullptr;
};

}  // namespace korvessa::ui
