// The archive list window on a real archive, offscreen.
#include "archive/ArchiveTable.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "ui/archive/TDBListFrm.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Fixture: each test gets a fresh archive holding two registered mails, and a list window bound to
// the data module's FDTbl1 with the built-in column layout. The table is opened last, after the
// window already has its table and columns.
class ListWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(archive.ready());
        MessageRegistrar registrar(archive.db());
        for (const char* id : {"<1@x>", "<2@x>"}) {
            // The second character of the id names the file and the day. For example, "<1@x>" is
            // written as "1.eml", dated "Wed, 01 May 2024 13:45:00 +0900", with subject "件名<1@x>".
            const QString path = writeMail(archive.folder(), QString(id).mid(1, 1) + ".eml", id,
                                           QString("Wed, 0%1 May 2024 13:45:00 +0900").arg(QString(id).mid(1, 1)),
                                           QString("件名") + id);
            // An ASSERT inside SetUp ends SetUp on the first failed registration, so no test runs
            // on a half-filled archive.
            ASSERT_FALSE(registrar.registerMessage(readForRegistration(path)).failed());
        }
        window.setTable(&table());
        settings.listColumns.applyBuiltInLayout();
        window.applyColumns(settings.listColumns);
        ASSERT_TRUE(table().tryOpen());
    }

    // Window and tests share this one table object, so opening, closing and sorting it here is
    // what the window sees.
    ArchiveTable& table() { return archive.dataModule().FDTbl1(); }
    // The header maps visual positions to logical (field) indexes; the tests below move between
    // the two with logicalIndex.
    QHeaderView* titles() { return window.DBGrid1()->horizontalHeader(); }

    TestArchive archive;
    Settings settings;
    TDBListFrm window;
};

// The built-in layout has ten columns, each 200 wide. Walking visual positions 0 to 9 and keeping
// only unhidden sections collects the seven shown titles in on-screen order.
TEST_F(ListWindow, FirstRunShowsSevenColumnsWithTheirTitles) {
    EXPECT_EQ(window.windowTitle(), kListCaption);
    QStringList shown;
    for (int position = 0; position < 10; ++position) {
        const int logical = titles()->logicalIndex(position);
        if (!titles()->isSectionHidden(logical))
            shown << table().model().headerData(logical, Qt::Horizontal).toString();
        EXPECT_EQ(window.columns().columns[position].width, 200);
    }
    EXPECT_EQ(shown, (QStringList{"受信日時", "送信名", "送信アドレス", "受信名", "受信アドレス", "題目", "ボディ"}));
    // One row for each mail registered in SetUp.
    EXPECT_EQ(window.DBGrid1()->model()->rowCount(), 2);
}

// moveSection takes logical section 7 (subject) to visual position 1, so the date shifts to
// position 2. The layout read back after closing and reopening the table must reflect this, and a
// second window must rebuild it from the saved columns.
TEST_F(ListWindow, MovedColumnsComeBackInTheirNewPlaceAfterReopening) {
    titles()->moveSection(7, 1);  // 題目 before 受信日時
    titles()->resizeSection(7, 333);
    table().close();
    ASSERT_TRUE(table().tryOpen());
    // columns() lists columns by visual position, so entry 1 is the moved subject column with its
    // new width, and entry 0 stays hidden.
    const ListColumns saved = window.columns();
    EXPECT_EQ(saved.columns[1].fieldName, "MESSAGE_SUBJECT");
    EXPECT_EQ(saved.columns[1].title, "題目");
    EXPECT_EQ(saved.columns[1].width, 333);
    EXPECT_EQ(saved.columns[2].fieldName, "MESSAGE_DATE");
    EXPECT_FALSE(saved.columns[0].visible);

    TDBListFrm next;  // the next start
    next.setTable(&table());
    next.applyColumns(saved);
    // Restoring must put logical 7 back at visual 1 with width 333, not merely keep the saved
    // order in the list.
    EXPECT_EQ(next.DBGrid1()->horizontalHeader()->logicalIndex(1), 7);
    EXPECT_EQ(next.DBGrid1()->horizontalHeader()->sectionSize(7), 333);
}

// Clicking section 0 twice flips the sort on MESSAGE_ID from descending to ascending. After two
// clicks, srtcnum is expected to be 2 and no sortFailed to be emitted.
TEST_F(ListWindow, TitleClicksSortAndDoubleClickAsksToShow) {
    QSignalSpy failed(&window, &TDBListFrm::sortFailed);
    Q_EMIT titles()->sectionClicked(0);
    EXPECT_EQ(table().indexFieldNames(), "MESSAGE_ID:D");
    Q_EMIT titles()->sectionClicked(0);
    EXPECT_EQ(table().indexFieldNames(), "MESSAGE_ID:A");
    EXPECT_EQ(window.srtcnum(), 2);
    // Ascending by id puts "<1@x>" before "<2@x>" in row 0.
    EXPECT_EQ(table().model().index(0, 0).data().toString(), "<1@x>");
    EXPECT_EQ(failed.count(), 0);

    QSignalSpy shown(&window, &TDBListFrm::rowDoubleClicked);
    Q_EMIT window.DBGrid1()->doubleClicked(table().model().index(0, 0));
    EXPECT_EQ(shown.count(), 1);
    table().close();
    // With the table closed, a double click on an invalid index must not emit rowDoubleClicked, so
    // the count stays at 1.
    Q_EMIT window.DBGrid1()->doubleClicked(QModelIndex());
    EXPECT_EQ(shown.count(), 1) << "nothing to show while the table is closed";
}

// 1000 bulk rows plus the two from SetUp make 1,002 rows. Before the deferred count finishes,
// Ctrl+End can only reach the last row of the first page (kPageRows - 1). Once counted, the cursor
// moves on to row 1001, which holds "<bulk0>".
TEST_F(ListWindow, CtrlEndWhileTheRowsAreCountedEndsOnTheLastRow) {
    addBulkRows(archive.db(), 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(table().tryOpen());
    // The check runs right after tryOpen, before any event processing, because the row count only
    // completes in the event loop.
    ASSERT_FALSE(table().model().rowsKnown()) << "the count waits for the event loop";
    QTableView* grid = window.DBGrid1();
    // Column 1 is used because column 0 is hidden in the built-in layout.
    grid->setCurrentIndex(table().model().index(0, 1));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), ArchiveListModel::kPageRows - 1) << "the last row read so far";
    ASSERT_TRUE(waitUntilCounted(table().model()));
    EXPECT_EQ(grid->currentIndex().row(), 1001) << "the oldest of 1,002";
    EXPECT_EQ(table().fieldAt(grid->currentIndex().row(), "MESSAGE_ID").toString(), "<bulk0>");

    // Another key after Ctrl+End: the count leaves the cursor where it is.
    table().close();
    ASSERT_TRUE(table().tryOpen());
    grid->setCurrentIndex(table().model().index(0, 1));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+Home after Ctrl+End moves the cursor itself, so the count that finishes later must not
    // carry it back to the end.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(waitUntilCounted(table().model()));
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// Starting from 11, S1Click is expected to give a cell size of 9 and S2Click a grid font of 10.
// The header font is set in pixels and stays at 11 throughout.
TEST_F(ListWindow, FontStepsAndCloseWhileUndockedDocksBack) {
    window.setCellFontSize(11);
    window.S1Click();
    EXPECT_EQ(window.cellFontSize(), 9);
    window.S2Click();
    EXPECT_EQ(window.DBGrid1()->font().pointSize(), 10);
    EXPECT_EQ(titles()->font().pixelSize(), 11) << "titles keep their own font";

    // The owner of the placement refuses the first close (it docks the
    // window back) and lets the second one hide it.
    int asked = 0;
    // The query returns false on its first call (asked becomes 1) and true on its second, so
    // close() fails once and then succeeds.
    window.setCloseQuery([&asked] { return ++asked > 1; });
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), kListCaption);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
