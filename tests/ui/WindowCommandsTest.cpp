// The window's commands driven as a user drives them: clicks on the button
// bar, double clicks on the archive list, menu entries. Each test checks the
// outcome where it lasts: the archive, the settings file, the history files.
#include "archive/ArchiveMessages.h"
#include "app/SideFiles.h"
#include "app/Themes.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/FontBar.h"
#include "ui/PageArea.h"
#include "ui/archive/TDBListFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace korvessa::test {
namespace {

// Drives the main window the way a user does, through commands, the button bar, list pop-ups and
// menus. Results are checked where they persist: the archive read back with the command-line tool,
// settings values, history files and the save dialogs' requests. WindowCommands adds three helpers
// to WindowFixture: mail files written into the temporary home, a command's enabled state read
// from the button bar action named after it, and the text of page-area field 7, which the tests
// treat as the shown subject. Several tests start and close the window more than once to check
// what a later start reads back.
class WindowCommands : public WindowFixture {
protected:
    // The subject fills both the header and the body line, because %1 appears twice. The id is
    // used as given, angle brackets included.
    QString mail(const QString& name, const QString& id, const QString& date, const QString& subject) {
        const QString path = home.path() + u'/' + name;
        writeAll(path, QStringLiteral("From: 山田 <y@example.jp>\r\nTo: me@example.jp\r\nSubject: %1\r\nDate: %2\r\n"
                                      "Message-ID: %3\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n%1 の本文\r\n")
                           .arg(subject, date, id)
                           .toUtf8());
        return path;
    }
    // Stops at the first action named after the command. When none matches, it records a test
    // failure and returns false, so a missing button fails instead of passing as disabled.
    bool buttonEnabled(Command command) {
        for (QAction* a : window().buttonBar()->actions())
            if (a->objectName() == QString::fromLatin1(commandInfo(command).name)) return a->isEnabled();
        ADD_FAILURE() << "no button";
        return false;
    }
    QString shownSubject() { return window().pageArea()->field(7)->text(); }
};

// DBBackup must switch to the DbFile page and show the file-processing controls, recognised by a
// button captioned "一括選択". DBFileSet must open a modal titled "DB設定"; the queued answer records
// the title and closes the dialog.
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

// Registers one mail, opens a different file, then shows the stored row from the list. Showing a
// stored message disables DBUpdate, and clicking it anyway must register nothing. The list and
// show commands then confirm that the archive holds only the first mail, under its own key and
// with its own content.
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
    // Cleared so that the text left by the first update cannot satisfy the check below.
    window().statusPanel(2)->clear();
    clickButton(Command::DBUpdate);
    EXPECT_NE(window().statusPanel(2)->text(), archivetext::Registered);
    closeWindow();

    // The stored message is still the one that was registered.
    const CliRun list = runCli({QStringLiteral("list")});
    // One tab-separated line per stored message: date, Message-ID, sender address and subject.
    EXPECT_EQ(list.out, "2024/05/01 13:45:00\t<stored@x>\ty@example.jp\t保存済み\n") << list.err.toStdString();
    const CliRun show = runCli({QStringLiteral("show"), QStringLiteral("--id"), QStringLiteral("<stored@x>"),
                                QStringLiteral("--date"), QStringLiteral("2024/05/01 13:45:00")});
    EXPECT_TRUE(show.out.contains("保存済み")) << show.out.toStdString();
    EXPECT_FALSE(show.out.contains("開いたメール")) << show.out.toStdString();
}

// Starting and closing again and again leaves every stored size as it was.
TEST_F(WindowCommands, StartFollowedByCloseKeepsEveryStoredSize) {
    startWindow({}, false);
    // The first start shows both tool bars whole: no "»" for hidden entries.
    for (QToolBar* bar : window().findChildren<QToolBar*>()) {
        // qt_toolbar_ext_button is the extension button a Qt tool bar adds for entries that do not
        // fit. If it is absent or hidden, every entry is shown.
        const auto* more = bar->findChild<QWidget*>("qt_toolbar_ext_button");
        EXPECT_TRUE(!more || !more->isVisible()) << bar->objectName().toStdString();
    }
    closeWindow();
    const QStringList keys = {"Left", "Top", "Width", "Height", "Panel1Height"};
    QStringList first;
    for (const QString& key : keys) first << settingsValue("Window", key);
    // After the first close, Panel1Height must read 300.
    EXPECT_EQ(first.last(), "300");
    // Three more cycles, each compared with the first run on all five values, so a size that
    // drifts by even one unit per start fails on the run where it first differs.
    for (int run = 0; run < 3; ++run) {
        startWindow({}, false);
        closeWindow();
        QStringList now;
        for (const QString& key : keys) now << settingsValue("Window", key);
        EXPECT_EQ(now, first) << "run " << run;
    }
}

// The font bar's name and size, chosen with nothing selected, format the
// body view's whole text and are there again at the next start.
TEST_F(WindowCommands, FontBarChoicesApplyToTheBodyAndAreSaved) {
    const QString opened = mail("f.eml", "<f@x>", "Wed, 01 May 2024 13:45:00 +0900", "書体");
    startWindow({}, false);
    window().openMailFiles({opened});
    QComboBox* sizes = window().fontBar()->sizeList();
    sizes->setFocus();
    // One Down key on the focused size box moves to the next entry, which from the default 9 must
    // give 10.
    QTest::keyClick(sizes, Qt::Key_Down);
    const int chosen = sizes->currentText().toInt();
    EXPECT_EQ(chosen, 10) << "one step from the default 9";
    // Any installed family will do. The first one reported is used and compared with the saved
    // FontName after the close.
    const QString family = QFontDatabase::families().value(0);
    window().fontBar()->nameList()->setCurrentFont(QFont(family));
    // Format of the first fragment of the first block. It must carry no point size of its own, so
    // the shown size comes from the document's default font.
    const QTextCharFormat shown = window().bodyView()->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(window().bodyView()->document()->defaultFont().pointSize(), chosen);
    EXPECT_FALSE(shown.hasProperty(QTextFormat::FontPointSize)) << "the text follows the default attributes";
    closeWindow();
    EXPECT_EQ(settingsValue("Condition", "FontSize"), QString::number(chosen));
    EXPECT_EQ(settingsValue("Condition", "FontName"), family);

    // A fresh start must read FontSize back into both the document and the size box.
    startWindow({}, false);
    EXPECT_EQ(window().bodyView()->document()->defaultFont().pointSize(), chosen);
    EXPECT_EQ(window().fontBar()->sizeList()->currentText(), QString::number(chosen));
}

// Enter in a history box adds to its history and keeps the dialog open;
// leaving a box adds too; closing writes both history files.
TEST_F(WindowCommands, SearchBoxesKeepTheirHistoriesOnEnterAndOnLeaving) {
    startWindow();
    bool stayedOpen = false;
    // Runs inside the search dialog's modal loop, so every step below happens while the dialog is
    // open.
    modals.answerNext([&](QWidget& dialog) {
        auto* subject = dialog.findChild<QComboBox*>("subjectBox");
        auto* sender = dialog.findChild<QComboBox*>("senderBox");
        // Focus moves deliver their events only inside the active window.
        QApplication::setActiveWindow(&dialog);
        subject->setFocus();
        typeText(subject, "請求書");
        // Return in the subject box must add the text to its history, giving a count of 1, and
        // leave the dialog open.
        QTest::keyClick(subject, Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        EXPECT_EQ(subject->count(), 1);
        sender->setFocus();
        typeText(sender, "山田");
        // Moving focus away from the sender box is what adds its text; no Return is pressed there.
        subject->setFocus();
        EXPECT_EQ(sender->count(), 1) << "leaving the box keeps its text";
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == "Close") b->click();
    });
    clickButton(Command::DBSelect);
    EXPECT_TRUE(stayedOpen);
    // Each history file must hold exactly its one entry once the dialog has been closed.
    EXPECT_EQ(readDetectedLines(dataFolder + sidefile::SubjectKeywords), QStringList{"請求書"});
    EXPECT_EQ(readDetectedLines(dataFolder + sidefile::SenderKeywords), QStringList{"山田"});
}

// Two TNEF attachments: the second list shows exactly the files unpacked
// last, each once, each with its own icon.
TEST_F(WindowCommands, SecondAttachmentListShowsExactlyTheLastExtraction) {
    // Each part is built from a sample file and named winmail.dat, so both parts carry the same
    // file name.
    auto tnefPart = [](const char* file) {
        return QByteArray("--b\r\nContent-Type: application/ms-tnef; name=\"winmail.dat\"\r\n"
                          "Content-Disposition: attachment; filename=\"winmail.dat\"\r\n"
                          "Content-Transfer-Encoding: base64\r\n\r\n") +
               readAll(testData(QStringLiteral("tnef/verdammelt-tnef/tests/files/datafiles/") + file)).toBase64() +
               "\r\n";
    };
    const QString path = home.path() + "/two-tnef.eml";
    writeAll(path, "From: a <a@example.jp>\r\nTo: b@example.jp\r\nSubject: tnef\r\nMessage-ID: <t2@x>\r\n"
                   "Date: Wed, 01 May 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                   "see attached\r\n" + tnefPart("two-files.tnef") + tnefPart("one-file.tnef") + "--b--\r\n");
    startWindow({}, false);
    window().openMailFiles({path});
    auto* list = window().findChild<QListWidget*>("ListView2");
    const AttachmentList& second = window().messageView().secondList;
    QStringList shown, expected;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    for (const AttachmentItem& item : second.items) expected << item.caption;
    // Files in the TNEF folder, sorted by name. Equality with the list below means nothing from
    // the earlier part is left on disk and the list is in name order.
    const QStringList onDisk = QDir(window().session().folders().tnefFolder()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown, onDisk);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->icon().cacheKey(), second.images.value(second.items[i].imageIndex).cacheKey()) << i;
}

// Hundreds of attachments: every one is listed (the window paints between
// them without a fixed wait per item).
TEST_F(WindowCommands, ThreeHundredAttachmentsAreAllListed) {
    QByteArray text = "From: a <a@example.jp>\r\nTo: b@example.jp\r\nSubject: many\r\nMessage-ID: <many@x>\r\n"
                      "Date: Wed, 01 May 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nx\r\n";
    // Every part carries the same four base64 characters, and the names run from f0.pdf to
    // f299.pdf.
    for (int i = 0; i < 300; ++i)
        text += "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"f" +
                QByteArray::number(i) + ".pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nAAEC\r\n";
    text += "--b--\r\n";
    const QString path = home.path() + "/many.eml";
    writeAll(path, text);
    startWindow({}, false);
    QElapsedTimer clock;
    clock.start();
    window().openMailFiles({path});
    // The time taken to show the mail goes into the test report only; nothing asserts on it.
    RecordProperty("show_ms", static_cast<int>(clock.elapsed()));
    auto* list = window().findChild<QListWidget*>("ListView1");
    ASSERT_EQ(list->count(), 300);
    // The last part must be the last entry, so nothing at the end was dropped or reordered.
    EXPECT_EQ(list->item(299)->text(), "f299.pdf");
}

// Qt's own buttons speak Japanese, and the window's title is the program's
// own, with nothing appended.
TEST_F(WindowCommands, StandardButtonsAreJapaneseAndTheTitleIsExact) {
    startWindow();
    EXPECT_EQ(window().windowTitle(), "Korvessa管理 -- archive.fdb");
    // Display name and application name must be equal, which is the case the failure message gives
    // for titles staying exact.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())
        << "a display name would be appended to every title";
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
    // These captions appear only when Qt's own Japanese translations are loaded.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "はい(&Y)");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "いいえ(&N)");
    QFileDialog files(nullptr, "open", home.path());
    // The widget-based dialog is forced so its labels exist as QLabel children. None of them may
    // contain the English "File name".
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (QLabel* label : files.findChildren<QLabel*>()) labels << label->text();
    EXPECT_FALSE(labels.join('|').contains("File name")) << labels.join('|').toStdString();
}

// The help argument's message sits in the middle of the screen.
TEST_F(WindowCommands, HelpArgumentMessageIsCentredOnTheScreen) {
    QPoint boxCentre, screenCentre;
    QString text;
    // The help box opens during startWindow, so its answer is queued first. It records the text
    // and both centres, then closes the box.
    modals.answerNext([&](QWidget& dialog) {
        text = qobject_cast<QMessageBox*>(&dialog)->text();
        boxCentre = dialog.geometry().center();
        screenCentre = dialog.screen()->availableGeometry().center();
        dialog.close();
    });
    startWindow({"help"}, false);
    EXPECT_EQ(text, kThemeArgumentHelp);
    // The centres may differ by at most 8 pixels of summed horizontal and vertical distance; 5
    // across and 3 down is the limit.
    EXPECT_LE((boxCentre - screenCentre).manhattanLength(), 8);
}

// The list's pop-up font entries resize the grid, and the size is there
// again at the next start.
TEST_F(WindowCommands, ListFontEntriesResizeTheGridAndPersist) {
    const QString stored = mail("l.eml", "<l@x>", "Wed, 01 May 2024 13:45:00 +0900", "一覧");
    startWindow();
    window().openMailFiles({stored});
    clickButton(Command::DBUpdate);
    clickButton(Command::DBConnect);
    QMenu* popup = window().findChild<TDBListFrm*>()->findChild<QMenu*>();
    ASSERT_NE(popup, nullptr);
    // Two enlarge steps and one shrink step leave the grid at 9 points, and 9 is then saved as
    // DLstFrmFntSize.
    choosePopupEntry(*popup, "フォントサイズ (&L) - 拡大");
    choosePopupEntry(*popup, "フォントサイズ (&L) - 拡大");
    choosePopupEntry(*popup, "フォントサイズ (&S) - 縮小");
    EXPECT_EQ(listGrid().font().pointSize(), 9);
    closeWindow();
    EXPECT_EQ(settingsValue("Condition", "DLstFrmFntSize"), "9");

    startWindow();
    clickButton(Command::DBConnect);
    EXPECT_EQ(listGrid().font().pointSize(), 9);
}

// Closing the archive while its list floats docks the list back: the
// archive opens again with "DB List View" as the last page. The list's own
// close box docks it back too.
TEST_F(WindowCommands, ClosingTheArchiveDocksAFloatingListBack) {
    startWindow();
    clickButton(Command::DBConnect);
    ui::PageArea* pages = window().pageArea();
    auto* list = window().findChild<TDBListFrm*>();
    const int listPage = static_cast<int>(Page::DbList);
    auto dragOut = [&] {
        QTabBar* tabs = pages->tabBar();
        // Double clicking the list's tab takes it out of the page area into a window of its own.
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(listPage).center());
    };
    dragOut();
    ASSERT_TRUE(list->isWindow());
    EXPECT_TRUE(list->isVisible());

    // DBConnect while connected closes the archive. The floating list must dock back hidden, with
    // the ListUndocked flag cleared.
    clickButton(Command::DBConnect);
    EXPECT_FALSE(list->isWindow());
    EXPECT_FALSE(list->isVisible()) << "no floating window is left behind";
    EXPECT_FALSE(window().views().mode().test(MainWindowMode::ListUndocked));
    // Opening the archive again shows the docked list as the current page, titled "DB List View".
    clickButton(Command::DBConnect);
    EXPECT_FALSE(list->isWindow());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(pages->currentIndex(), listPage);
    EXPECT_EQ(pages->tabText(listPage), "DB List View");

    dragOut();
    ASSERT_TRUE(list->isWindow());
    list->resize(700, 310);
    // close() returns false: the close is refused, and the list docks back instead.
    EXPECT_FALSE(list->close()) << "the close box docks a floating list back";
    EXPECT_FALSE(list->isWindow());
    EXPECT_EQ(pages->currentIndex(), listPage);
    EXPECT_TRUE(list->isVisible());
    // The floating size the user gave it is kept for the next start.
    closeWindow();
    // The 700 by 310 size given while the list floated is saved under LWindow, even though the
    // list was docked again before closing.
    EXPECT_EQ(settingsValue("LWindow", "Width"), "700");
    EXPECT_EQ(settingsValue("LWindow", "Height"), "310");
}

// Every save dialog of the window opens in the export folder once one is
// set, else in the documents folder; never where another dialog was last.
TEST_F(WindowCommands, SaveDialogsStartInTheExportFolderElseTheDocuments) {
    const QString opened = home.path() + "/attached.eml";
    writeAll(opened, "From: a <a@example.jp>\r\nTo: b@example.jp\r\nSubject: save\r\nMessage-ID: <sv@x>\r\n"
                     "Date: Wed, 01 May 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
                     "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nx\r\n"
                     "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"a.pdf\"\r\n"
                     "Content-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--b--\r\n");
    // HOME points at the temporary home, so the documents location resolves inside it, as the next
    // assertion checks.
    const ScopedEnv homeFolder("HOME", home.path().toUtf8());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();
    // Records each save request with the folder it starts in, and answers save dialogs from
    // saveAnswers.
    ScriptedDialogs script;
    startWindow({}, true, &script);
    window().openMailFiles({opened});
    auto* attachments = window().findChild<QListWidget*>("ListView1");
    ASSERT_EQ(attachments->count(), 1);
    auto saveAttachment = [&] {
        window().pageArea()->setCurrentIndex(static_cast<int>(Page::FirstAttachments));
        attachments->setCurrentRow(0);
        QMenu* popup = attachments->findChild<QMenu*>();
        ASSERT_NE(popup, nullptr);
        choosePopupEntry(*popup, "名前をつけて保存 (&N)");
    };

    // Two empty answers, one for each save below. With no export folder set yet, both dialogs must
    // start in Documents.
    script.saveAnswers = {QString(), QString()};
    chooseMenu("ファイル (&F)", "メールを保存する (&M)");
    saveAttachment();
    ASSERT_EQ(script.saveRequests.size(), 2u);
    EXPECT_EQ(script.saveRequests[0].folder, documents);
    EXPECT_EQ(script.saveRequests[1].folder, documents);

    // Saving the mail into a folder makes it the export folder.
    const QString exports = home.path() + "/exports";
    QDir().mkpath(exports);
    // The mail is saved to a real path in exports, which must then become the starting folder of
    // the attachment save that follows.
    script.saveAnswers = {exports + "/attached.eml", QString()};
    chooseMenu("ファイル (&F)", "メールを保存する (&M)");
    EXPECT_TRUE(QFileInfo::exists(exports + "/attached.eml"));
    saveAttachment();
    ASSERT_EQ(script.saveRequests.size(), 4u);
    // Compared as QDir values, not as raw strings.
    EXPECT_EQ(QDir(script.saveRequests[3].folder), QDir(exports));

    // The export of a stored message from the list opens there too.
    clickButton(Command::DBUpdate);
    clickButton(Command::DBConnect);
    ASSERT_EQ(listGrid().model()->rowCount(), 1);
    // Column 1 of the only row is made current, so the export entry has a message to act on.
    listGrid().setCurrentIndex(listGrid().model()->index(0, 1));
    script.saveAnswers = {QString()};
    choosePopupEntry(*window().findChild<TDBListFrm*>()->findChild<QMenu*>(), "メッセージファイルのエクスポート (&P)");
    ASSERT_EQ(script.saveRequests.size(), 5u);
    EXPECT_EQ(QDir(script.saveRequests[4].folder), QDir(exports));
    // No message may have been shown during any of the saves.
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join('\n').toStdString();
}

}  // namespace
}  // namespace korvessa::test
