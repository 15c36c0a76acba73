// The window's commands driven as a user drives them: clicks on the button
// bar, double clicks on the archive list, menu entries. Each test checks the
// outcome where it lasts: the archive, the settings file, the history files.
#include "archive/ArchiveMessages.h"
#include "tests/support/CliRunner.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/PageArea.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace korvessa::test {
namespace {

class WindowCommands : public WindowFixture {
protected:
    QString mail(const QString& name, const QString& id, const QString& date, const QString& subject) {
        const QString path = home.path() + u'/' + name;
        writeAll(path, QStringLiteral("From: 山田 <y@example.jp>\r\nTo: me@example.jp\r\nSubject: %1\r\nDate: %2\r\n"
                                      "Message-ID: %3\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n%1 の本文\r\n")
                           .arg(subject, date, id)
                           .toUtf8());
        return path;
    }
    bool buttonEnabled(Command command) {
        for (QAction* a : window().buttonBar()->actions())
            if (a->objectName() == QString::fromLatin1(commandInfo(command).name)) return a->isEnabled();
        ADD_FAILURE() << "no button";
        return false;
    }
    QString shownSubject() { return window().pageArea()->field(7)->text(); }
};

TEST_F(WindowCommands, FileProcessingViewAndDatabaseSettingsAreTheWorkingOnes) {
    startWindow();
    ASSERT_TRUE(window().commands().execute(Command::DBBackup));
    ui::PageArea* pages = window().pageArea();
    EXPECT_EQ(pages->currentIndex(), static_cast<int>(Page::DbFile));
    bool selectAllShown = false;
    for (QPushButton* b : pages->currentWidget()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("一括選択")) selectAllShown = true;
    EXPECT_TRUE(selectAllShown) << "the page is the file-processing view, not a heading";

    QString title;
    modals.answerNext([&](QWidget& dialog) {
        title = dialog.windowTitle();
        dialog.close();
    });
    ASSERT_TRUE(window().commands().execute(Command::DBFileSet));
    EXPECT_EQ(title, QStringLiteral("DB設定"));
}

TEST_F(WindowCommands, DBUpdateAfterShowingAStoredMessageNeverStoresTheOpenedFileUnderItsKey) {
    const QString stored = mail("stored.eml", "<stored@x>", "Wed, 01 May 2024 13:45:00 +0900", "保存済み");
    const QString opened = mail("opened.eml", "<opened@x>", "Thu, 02 May 2024 09:00:00 +0900", "開いたメール");
    startWindow();
    window().openMailFiles({stored});
    clickButton(Command::DBUpdate);
    EXPECT_EQ(window().statusPanel(2)->text(), archivetext::Registered);

    window().openMailFiles({opened});
    EXPECT_TRUE(buttonEnabled(Command::DBUpdate));
    clickButton(Command::DBConnect);
    ASSERT_EQ(listGrid().model()->rowCount(), 1);
    doubleClickListRow(0);
    EXPECT_EQ(shownSubject(), QStringLiteral("保存済み"));
    EXPECT_FALSE(buttonEnabled(Command::DBUpdate));
    window().statusPanel(2)->clear();
    clickButton(Command::DBUpdate);
    EXPECT_NE(window().statusPanel(2)->text(), archivetext::Registered);
    closeWindow();

    // The stored message is still the one that was registered.
    const CliRun list = runCli({QStringLiteral("list")});
    EXPECT_EQ(list.out, "2024/05/01 13:45:00\t<stored@x>\ty@example.jp\t保存済み\n") << list.err.toStdString();
    const CliRun show = runCli({QStringLiteral("show"), QStringLiteral("--id"), QStringLiteral("<stored@x>"),
                                QStringLiteral("--date"), QStringLiteral("2024/05/01 13:45:00")});
    EXPECT_TRUE(show.out.contains("保存済み")) << show.out.toStdString();
    EXPECT_FALSE(show.out.contains("開いたメール")) << show.out.toStdString();
}

}  // namespace
}  // namespace korvessa::test
