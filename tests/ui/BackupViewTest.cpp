// The file-processing view, the database settings dialog and the version
// box, drawn offscreen over real folders and a real embedded archive. With
// KORVESSA_SHOTS set, each test also writes a picture of its widget there.
#include "app/AppSession.h"
#include "app/Settings.h"
#include "archive/ArchiveCreation.h"
#include "archive/ArchiveStartup.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "backup/BrowserRules.h"
#include "ui/archive/TDBListFrm.h"
#include "ui/backup/FileProcessingPage.h"
#include "ui/settings/AboutBox.h"
#include "ui/settings/DBSetDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QSplitter>
#include <QToolButton>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Tests the file-processing page, the database settings dialog and the version box against a real
// embedded archive created in a temporary folder. The Views fixture makes a per-user folder,
// creates main.fdb under data/, points Settings at it, then takes the lock and opens the archive
// through ArchiveStartup. Each test builds its widget over that shared settings, side-file and
// scripted-dialog state, so widgets are made only after SetUp has opened the archive. keepPicture
// writes only when the shots variable names a folder, creating that folder first, and a failed
// save is a non-fatal expectation.
void keepPicture(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("KORVESSA_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + u'/' + name));
}

// The program's state around the page: settings, side files and an open
// embedded archive.
class Views : public ::testing::Test {
protected:
    // Temporary home whose program folder feeds AppFolders::resolve in SetUp; makePerUserFolder
    // runs first, so the folders resolve with a per-user folder present.
    TemporaryHome home;
    // Holds data/, with the archive and the files to list, and backup/, the copy target; removed
    // when the fixture ends.
    QTemporaryDir dir;
    AppFolders folders;
    // Passed by reference to ArchiveStartup, so it must outlive archive; declared before it, it is
    // destroyed after it.
    bool TerminateState = false;
    // Held by pointer because it can only be built in SetUp, once the archive file exists and
    // settings point at it.
    std::unique_ptr<ArchiveStartup> archive;
    Settings settings;
    // Mask list and rank names the page reads; tests fill them before building the page.
    SideFileContents sideFiles;
    // Collects the messages and status texts reported through it, which the tests read back to
    // prove no error was raised.
    ScriptedDialogs dialogs;

    // Order matters: the archive file is created before settings point at it, and the lock is
    // taken before openArchive. A fatal ASSERT here ends SetUp and GoogleTest then skips the test
    // body.
    void SetUp() override {
        home.makePerUserFolder();
        folders = AppFolders::resolve(home.programFolder(), "korvessa");
        // data/sub gives the listing a subfolder, which the mask must leave visible.
        QDir().mkpath(dir.filePath("data/sub"));
        QDir().mkpath(dir.filePath("backup"));
        QString error;
        // The first element is an empty QString and the second the file path; the same path goes
        // into Ldb_Path1 below with Ldb_Host1 cleared, so the archive opened is the one just
        // created. The error text is streamed on failure.
        ASSERT_TRUE(createArchive({QString(), dir.filePath("data/main.fdb")}, &error)) << error.toStdString();
        settings.Ldb_Host1.clear();
        settings.Ldb_Path1 = dir.filePath("data/main.fdb");
        archive = std::make_unique<ArchiveStartup>(folders, TerminateState);
        archive->takeLock(settings);
        archive->openArchive(settings);
        // Fatal here so no test body runs over an unconnected data module.
        ASSERT_TRUE(archive->dataModule().isConnected());
    }
};

// Walks one batch: two masked files are chosen and backed up under rank-prefixed dated names, then
// the page locks the choice buttons and the delimiter until the done button closes the batch.
TEST_F(Views, FileProcessingPageChoosesCopiesAndLocksUntilDone) {
    writeAll(dir.filePath("data/notes.txt"), "text");
    writeAll(dir.filePath("data/old.gdb"), "gdb");
    settings.Home_HolderPath = dir.path();
    settings.Backup_HolderPath = dir.filePath("backup");
    settings.ChkBx8 = true;
    settings.ChkBx9 = true;
    settings.MSKFlg = true;
    settings.vStyleNum = 3;
    sideFiles.maskList = QStringList{"*.fdb", "*.gdb"};
    // The first rank name is where the mark box starts, and it prefixes each backup name checked
    // below.
    sideFiles.rankNames = QStringList{"【完了】", "【重要】"};
    settings.sColumnNum = 4;
    // Four widths for four columns; columns 0 and 3 are compared once the folder is listed.
    settings.sColumnWidth = {150, 70, 90, 110};
    ui::FileProcessingPage page(settings, sideFiles, *archive, dialogs);
    EXPECT_EQ(page.markBox()->currentText(), "【完了】");
    // The date field's date is read back later to build the expected backup names.
    EXPECT_TRUE(page.dateField()->isEnabled());

    // Listing may finish after openFolder returns, so the count is polled with QTRY_COMPARE, which
    // processes events until it matches or times out.
    page.openFolder(dir.filePath("data"));
    QTRY_COMPARE(page.listedPaths().size(), 3);
    QStringList names;
    // Reduced to sorted file names so the check does not depend on listing order.
    for (const QString& p : page.listedPaths()) names << QFileInfo(p).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"main.fdb", "old.gdb", "sub"})) << "the mask hides notes.txt, folders stay";
    auto* details = qobject_cast<QTreeView*>(page.fileListView());
    ASSERT_NE(details, nullptr) << "view style 3 is the details view";
    EXPECT_EQ(details->columnWidth(0), 150);
    EXPECT_EQ(details->columnWidth(3), 110);
    // Three entries are listed but before() holds two, and the backup names below come from
    // main.fdb and old.gdb, so select-all leaves the sub folder out.
    ASSERT_TRUE(page.selectAllButton()->isEnabled());
    page.selectAllButton()->click();
    EXPECT_EQ(page.selection().before().size(), 2);
    ASSERT_TRUE(page.backupButton()->isEnabled());
    page.backupButton()->click();

    // Example: with the date field on 2024-05-01, main.fdb is expected as 【完了】_main_20240501.fdb,
    // which is rank, underscore, base name, underscore, yyyyMMdd, then the original suffix.
    const QString day = page.dateField()->date().toString("yyyyMMdd");
    const QStringList expected{"【完了】_main_" + day + ".fdb", "【完了】_old_" + day + ".gdb"};
    QStringList after = page.selection().after();
    after.sort();
    EXPECT_EQ(after, expected);
    // Each renamed copy must exist in backup/, the folder set as Backup_HolderPath.
    for (const QString& name : expected) EXPECT_TRUE(QFile::exists(dir.filePath("backup/" + name))) << name.toStdString();
    EXPECT_TRUE(archive->dataModule().isConnected()) << "the open archive was copied and opened again";
    // An empty message list means no error was reported during the copy.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    // The last status text reports 2 of 2 handled.
    EXPECT_EQ(dialogs.statusTexts.last(), "【2/2件】　処理しました");
    // After the backup the choice buttons are off and only the done button is on, until the batch
    // is closed.
    EXPECT_FALSE(page.selectAllButton()->isEnabled());
    EXPECT_FALSE(page.selectOneButton()->isEnabled());
    EXPECT_TRUE(page.doneButton()->isEnabled());

    // The delimiter of a batch cannot change before "完了".
    auto* group = page.page()->findChild<QRadioButton*>();
    ASSERT_NE(group, nullptr);
    QList<QRadioButton*> radios = page.page()->findChildren<QRadioButton*>();
    // RGroup4 in settings follows the checked delimiter by index: it stays 0 while the batch is
    // open and becomes 2 once the batch is closed at the end of the test.
    radios[1]->click();
    EXPECT_TRUE(radios[0]->isChecked());
    EXPECT_EQ(settings.RGroup4, 0);

    // Both widgets go into one window, file lists above the page at stretch 1 to 3, and the wait
    // lets layout and painting settle before the grab.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(page.fileLists(), 1);
    layout->addWidget(page.page(), 3);
    window.resize(1180, 760);
    window.show();
    QTest::qWait(200);
    keepPicture(window, "file-processing.png");

    // The done button clears after(), disables itself and the backup button, and frees the
    // delimiter.
    page.doneButton()->click();
    EXPECT_TRUE(page.selection().after().isEmpty());
    EXPECT_FALSE(page.doneButton()->isEnabled());
    EXPECT_FALSE(page.backupButton()->isEnabled());
    radios[2]->click();
    EXPECT_EQ(settings.RGroup4, 2) << "after 完了 the delimiter is free again";
}

// Checks the trimmed home folder as root, the tree toggle restoring a collapsed splitter, the mask
// box filling the settings panel under its fixed part, and a double click on the path box closing
// and reopening the listing.
TEST_F(Views, BrowserRootTreeAndMaskBoxFollowTheirRules) {
    settings.Home_HolderPath = "  " + dir.filePath("data") + " ";
    settings.Home_ShowFlg = false;
    // TreeViewSW starts true; the first tree-button click below hides the tree and writes false
    // back into settings.
    settings.TreeViewSW = true;
    ui::FileProcessingPage page(settings, sideFiles, *archive, dialogs);
    EXPECT_EQ(page.root(), dir.filePath("data")) << "the home folder, trimmed, is the root at start";
    EXPECT_EQ(page.currentFolder(), dir.filePath("data"));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(page.page());
    window.resize(1000, 700);
    window.show();
    // The window must be shown and given time so the splitter and the panel have real sizes.
    QTest::qWait(100);

    // A tree dragged shut comes back a hundred wide, from the desktop while
    // the home folder is not kept.
    auto* split = qobject_cast<QSplitter*>(page.folderTree()->parentWidget());
    ASSERT_NE(split, nullptr);
    // The tree pane is collapsed to zero width before being toggled off and on.
    split->setSizes({0, 800});
    page.treeButton()->click();
    EXPECT_FALSE(page.folderTree()->isVisible());
    EXPECT_FALSE(settings.TreeViewSW);
    page.treeButton()->click();
    EXPECT_TRUE(page.folderTree()->isVisible());
    EXPECT_EQ(split->sizes().value(0), 100);
    EXPECT_EQ(page.root(), desktopFolder());

    // The mask box fills what the settings panel leaves under its fixed part.
    QWidget* panel = page.maskBox()->parentWidget();
    // The fixed part is 348 pixels at 96 dpi, scaled to the panel's logical dpi; at 144 dpi it is
    // 144 * 348 / 96 = 522, so the window height becomes 782.
    const int fixedPart = panel->logicalDpiX() * 348 / 96;
    window.resize(1000, fixedPart + 260);
    QTest::qWait(100);
    // Guards that the panel got at least the fixed part; otherwise the mask box height check below
    // would compare against a negative remainder.
    ASSERT_GE(panel->height(), fixedPart);
    EXPECT_TRUE(page.maskBox()->isVisible());
    // Every pixel the panel has beyond the fixed part goes to the mask box.
    EXPECT_EQ(page.maskBox()->height(), panel->height() - fixedPart);

    // A double click on the path box closes the open list and opens it again.
    page.openFolder(dir.path());
    // The temporary folder holds only data and backup, hence two entries.
    QTRY_COMPARE(page.listedPaths().size(), 2);
    // Looked up by object name; if no line edit has that name, the assert stops the test.
    auto* path = page.page()->findChild<QLineEdit*>("scbPath");
    ASSERT_NE(path, nullptr);
    QTest::mouseDClick(path, Qt::LeftButton);
    // The first double click empties the listing at once, so it is checked directly; the second
    // relists and is polled.
    EXPECT_TRUE(page.listedPaths().isEmpty());
    QTest::mouseDClick(path, Qt::LeftButton);
    QTRY_COMPARE(page.listedPaths().size(), 2);
}

// Shows that backing up main.fdb, the archive file the list is reading, reopens the table and
// keeps the list's rows and a custom column width.
TEST_F(Views, AnOpenArchiveListIsReadAgainAfterItsFileIsBackedUp) {
    TDm_Ldb& dm = archive->dataModule();
    // Two rows go in directly through the message connection so the list has a known count; for i
    // = 1 the id is '<v1>' and the date '2024-05-01 10:00:00'.
    QSqlQuery insert(dm.FD_Message());
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(insert.exec(QStringLiteral("insert into Message_IdxTbl (Message_ID, Message_Date) "
                                               "values ('<v%1>', '2024-05-0%1 10:00:00')")
                                    .arg(i)));
    // finish releases the query's result before the table is opened on the same database.
    insert.finish();
    TDBListFrm list;
    list.setTable(&dm.FDTbl1());
    ASSERT_TRUE(dm.FDTbl1().tryOpen());
    // Starts from the built-in layout, then gives the second column 321 pixels so its survival can
    // be checked.
    settings.listColumns.applyBuiltInLayout();
    settings.listColumns.columns[1].width = 321;
    list.applyColumns(settings.listColumns);
    // The header is indexed by the field's position in mailViewFields, matched in upper case, not
    // by the column's place in the layout; indexOf gives -1 when the field is absent, which the
    // next assert catches.
    const int logical = static_cast<int>(mailViewFields().indexOf(settings.listColumns.columns[1].fieldName.toUpper()));
    ASSERT_GE(logical, 0);
    ASSERT_EQ(list.DBGrid1()->horizontalHeader()->sectionSize(logical), 321);
    ASSERT_EQ(list.DBGrid1()->model()->rowCount(), 2);

    settings.Home_HolderPath = dir.filePath("data");
    settings.Backup_HolderPath = dir.filePath("backup");
    settings.ChkBx8 = true;
    // Here the expected name carries the rank but no date part, unlike the first test's names.
    sideFiles.rankNames = QStringList{"【控】"};
    ui::FileProcessingPage page(settings, sideFiles, *archive, dialogs);
    // chooseOne and runBackup drive the page directly, without listing a folder or clicking
    // buttons.
    page.chooseOne(dir.filePath("data/main.fdb"), false);
    page.runBackup();
    EXPECT_EQ(page.selection().after(), QStringList{"【控】_main.fdb"});
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();

    // After the backup the table is open again, and the grid shows both rows and the 321-pixel
    // width.
    EXPECT_TRUE(dm.FDTbl1().isOpen());
    EXPECT_EQ(list.DBGrid1()->model()->rowCount(), 2) << "the list shows the rows again";
    EXPECT_EQ(list.DBGrid1()->horizontalHeader()->sectionSize(logical), 321) << "and keeps its column widths";
}

// Points the dialog at a missing file and presses OK: exactly one connection error is reported,
// the data module keeps its title, and the dialog closes.
TEST_F(Views, DatabaseSettingsDialogReportsAWrongFile) {
    TDBSetFrm form(*archive, settings, dialogs);
    ui::DBSetDialog dialog(form, dialogs, 0, nullptr);
    dialog.show();
    QTest::qWait(100);
    // The path field starts from Ldb_Path1, which SetUp set to data/main.fdb.
    EXPECT_EQ(dialog.pathField()->text(), settings.Ldb_Path1);
    keepPicture(dialog, "db-settings.png");
    dialog.pathField()->setText(dir.filePath("data/missing.fdb"));
    QPushButton* ok = nullptr;
    // Found by its exact text; if none matches, ok stays null and the assert stops the test.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "OK") ok = b;
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Mail LDBに接続できません"});
    EXPECT_EQ(archive->dataModule().windowTitle(), "Mail DB");
    EXPECT_FALSE(dialog.isVisible());
}

// The box gets common set to true and a restart callback that only records being called; after the
// switch the button text flips and the callback has not run.
TEST_F(Views, VersionBoxShowsTheVersionAndTheSwitch) {
    bool common = true;
    bool restarted = false;
    ui::AboutBox box(folders, common, dialogs, 1, [&] { restarted = true; }, nullptr);
    box.show();
    QTest::qWait(100);
    keepPicture(box, "version-box.png");
    EXPECT_EQ(box.windowTitle(), "製品バージョン");
    EXPECT_EQ(box.switchButton()->text(), "共通設定にする") << "the per-user folder exists";
    bool versionShown = false;
    // Any label starting with the version prefix counts, so the check does not depend on the
    // version number itself.
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->text().startsWith("バージョン: ")) versionShown = true;
    EXPECT_TRUE(versionShown);
    box.switchButton()->click();
    EXPECT_EQ(box.switchButton()->text(), "個別設定にする");
    EXPECT_FALSE(restarted) << "without a shared folder the program goes on";
}

}  // namespace
