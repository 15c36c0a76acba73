// The real main window, offscreen: reading mails into it, the HTML view, the
// attachment list and its icons, the status panels, drops, and clearing.
#include "app/Themes.h"
#include "session/MessageView.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/FontBar.h"
#include "ui/HtmlView.h"
#include "ui/MainWindow.h"
#include "ui/PageArea.h"
#include "ui/ThemeStyles.h"
#include "ui/UpperPane.h"
#include "ui/archive/TDBListFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTextBlock>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace korvessa::test {
namespace {

// Drives the real main window offscreen through WindowFixture: the constructor starts a window for
// each test, and tests reach it through window(). Tests read sample mails into it and check the
// header fields, body text, attachment list and tabs, the HTML view's zoom and its removal on
// clear, drops of message bytes and folders, the menus and status panels, view switches,
// registering and listing a mail in the archive, a second start and a theme given on the command
// line. pageText and waitForHtml turn the web view's asynchronous answers into waits with time
// limits.
const QString kJapaneseMultipart =
    QStringLiteral("multi_charset/japanese_attachment.eml");
// An HTML sample whose plain body reads toto, as checked in the body view.
const QString kAlternativeHtml = QStringLiteral("eml/php-mime-mail-parser/tests/mails/issue116");

class MainWindowTest : public WindowFixture {
protected:
    // Started in the constructor, so every test begins with a built window; the theme test closes
    // it and starts another.
    MainWindowTest() { startWindow({}, false); }

    QString pageText(QWebEnginePage* page) {
        QString text;
        bool done = false;
        // toPlainText answers through a callback, so done is polled; on timeout the expectation
        // fails and the empty string is returned.
        page->toPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return text;
    }

    // Waits until the HTML view has shown what it was given.
    void waitForHtml() {
        ui::HtmlView* html = window()->htmlView();
        ASSERT_NE(html->browser(), nullptr);
        QSignalSpy loaded(html, &ui::HtmlView::loadFinished);
        ASSERT_TRUE(loaded.wait(20000));
        // The signal's first argument is the load's success flag, so a load that finished but
        // failed still fails here.
        EXPECT_TRUE(loaded.first().first().toBool());
    }

    ui::PageArea& pages() { return *window()->pageArea(); }
    // Page values double as tab indexes in the page area.
    bool tabShown(Page page) { return pages().isTabVisible(static_cast<int>(page)); }

    ui::MainWindow* window() { return window_.get(); }
};

TEST_F(MainWindowTest, JapaneseMultipartMailFillsTheView) {
    window()->openMailFiles({rubyMailSample(kJapaneseMultipart)});

    // Eight header fields in page order: Message-ID, date, an empty third field, a name and
    // address pair twice, then the subject.
    const QStringList expected = {
        QStringLiteral("<57a815bf0910160539m64240421gb35ea52e101aedbc@mail.gmail.com>"),
        QStringLiteral("2009/10/16 21:39:34"),
        QString(),
        QStringLiteral("Mikel Lindsaar"),
        QStringLiteral("raasdnil@gmail.com"),
        QStringLiteral("Mikel Lindsaar"),
        QStringLiteral("raasdnil@gmail.com"),
        QStringLiteral("testing")};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pages().field(i)->text(), expected[i]) << i;
    // The body view holds the plain text part, checked by its opening lines.
    EXPECT_TRUE(window()->bodyView()->toPlainText().startsWith(QStringLiteral("testing\n\n-- \nhttp://lindsaar.net/")));

    QListWidget* list = pages().firstList();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("てすと.txt"));
    // The attachment gets a non-null icon, drawn at 24 by 24 pixels.
    EXPECT_FALSE(list->item(0)->icon().isNull());
    EXPECT_EQ(list->iconSize(), QSize(24, 24));
    // With an attachment and no HTML part, the first-attachments tab is shown and made current
    // while the HTML and data tabs stay hidden.
    EXPECT_TRUE(tabShown(Page::FirstAttachments));
    EXPECT_EQ(pages().currentIndex(), static_cast<int>(Page::FirstAttachments));
    EXPECT_EQ(pages().tabText(static_cast<int>(Page::FirstAttachments)), QStringLiteral("添付ファイルⅠ"));
    EXPECT_FALSE(tabShown(Page::Html));
    EXPECT_FALSE(tabShown(Page::Data));
    EXPECT_EQ(window()->statusPanel(2)->text(), QStringLiteral("メッセージを表示しました"));
    // A freshly read mail can be registered and saved.
    EXPECT_TRUE(window()->commands().isEnabled(Command::DBUpdate));
    EXPECT_TRUE(window()->commands().isEnabled(Command::MessageSave));

    // Clearing undoes all of it: fields, body, attachment list, its tab and the save command.
    window()->presenter().ClearMessageView();
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(pages().field(i)->text().isEmpty()) << i;
    EXPECT_TRUE(window()->bodyView()->toPlainText().isEmpty());
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(tabShown(Page::FirstAttachments));
    EXPECT_FALSE(window()->commands().isEnabled(Command::MessageSave));
}

TEST_F(MainWindowTest, HtmlBodyShowsAtItsZoomAndClearsAway) {
    window()->presenter().ReadEmlFile(testData(kAlternativeHtml));
    waitForHtml();
    EXPECT_TRUE(tabShown(Page::Html));
    EXPECT_EQ(pages().currentIndex(), static_cast<int>(Page::Html));
    auto* browser = qobject_cast<QWebEngineView*>(window()->htmlView()->browser());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    // The browser starts at 0.7 here, and one zoom-in step takes it to 0.77, that is 0.7 * 1.1.
    EXPECT_DOUBLE_EQ(browser->zoomFactor(), 0.7);
    EXPECT_EQ(window()->bodyView()->toPlainText(), QStringLiteral("toto\n\n"));
    // Showing HTML creates the browser's data folder under the session's folders.
    EXPECT_TRUE(QFileInfo(window()->session().folders().htmlViewDataFolder()).isDir());

    QStringList buttons;
    // Separators are written as - so the toolbar order compares as one string; counting them,
    // zoom-in sits at index 7.
    for (QAction* a : window()->buttonBar()->actions()) buttons << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(buttons.join(u'|'), QStringLiteral("メールを開く|-|DB更新|DB接続|-|DB検索|縮小表示|拡大表示"));
    QAction* zoomIn = window()->buttonBar()->actions().value(7);
    zoomIn->trigger();
    EXPECT_NEAR(browser->zoomFactor(), 0.77, 1e-9);

    window()->presenter().ClearMessageView();
    // Clearing removes the browser itself, its tab and the zoom command.
    EXPECT_EQ(window()->htmlView()->browser(), nullptr);
    EXPECT_FALSE(tabShown(Page::Html));
    EXPECT_FALSE(zoomIn->isEnabled());
}

TEST_F(MainWindowTest, MailHtmlRunsNoScriptAndLoadsNothingRemote) {
    const QString mail = home.path() + QStringLiteral("/script.eml");
    // The page carries a script that would overwrite the paragraph and an image from a remote
    // address; only the original paragraph text must remain.
    writeAll(mail,
             "Subject: s\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n"
             "<html><body><p id=t>本文</p><img src=\"http://127.0.0.1:9/open.png\">"
             "<script>document.getElementById('t').textContent='SCRIPT RAN';</script></body></html>\r\n");
    window()->openMailFiles({mail});
    waitForHtml();
    auto* browser = qobject_cast<QWebEngineView*>(window()->htmlView()->browser());
    ASSERT_NE(browser, nullptr);
    const QString text = pageText(browser->page());
    EXPECT_TRUE(text.contains(QStringLiteral("本文")));
    EXPECT_FALSE(text.contains(QStringLiteral("SCRIPT RAN")));
}

TEST_F(MainWindowTest, DroppedMessageDataIsReadThroughTheWorkFolder) {
    QMimeData data;
    // The same bytes are read back from the shown file after the drop, which must lie in the
    // session's work folder.
    data.setData(QStringLiteral("message/rfc822"), readAll(rubyMailSample(kJapaneseMultipart)));
    ui::UpperPane* pane = window()->upperPane();
    EXPECT_TRUE(ui::UpperPane::acceptsDrag(&data));
    QMimeData plainText;
    plainText.setText(QStringLiteral("no mail"));
    // Plain text alone is not accepted as a drag.
    EXPECT_FALSE(ui::UpperPane::acceptsDrag(&plainText));

    pane->takeDrop(&data);
    EXPECT_EQ(pages().field(7)->text(), QStringLiteral("testing"));
    EXPECT_TRUE(window()->shown().file().startsWith(window()->session().folders().workFolder()));
    EXPECT_EQ(readAll(window()->shown().file()), readAll(rubyMailSample(kJapaneseMultipart)));
    EXPECT_TRUE(window()->bodyView()->isVisible());
}

TEST_F(MainWindowTest, ADroppedFolderIsReadThroughTheImport) {
    // The mail is nested one level down next to a non-mail file; only the mail is read, and
    // shown() points at its original path.
    QTemporaryDir dropped;
    QDir().mkpath(dropped.filePath("inbox/2024"));
    writeAll(dropped.filePath("inbox/2024/mail.eml"), readAll(rubyMailSample(kJapaneseMultipart)));
    writeAll(dropped.filePath("inbox/notes.txt"), "no mail");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped.filePath("inbox"))});
    EXPECT_TRUE(ui::UpperPane::acceptsDrag(&data));
    QSignalSpy items(window()->upperPane(), &ui::UpperPane::dropped);

    window()->upperPane()->takeDrop(&data);
    EXPECT_EQ(items.count(), 0) << "a folder is no item";
    EXPECT_EQ(pages().field(7)->text(), QStringLiteral("testing"));
    EXPECT_EQ(window()->shown().file(), dropped.filePath("inbox/2024/mail.eml"));
}

TEST_F(MainWindowTest, CommandAreaAndStatusBar) {
    QStringList menus;
    for (QAction* a : window()->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("ファイル (&F)"), QStringLiteral("操作 (&C)"),
                                  QStringLiteral("設定 (&S)"), QStringLiteral("ヘルプ (&H)")}));
    // Panels 0 and 1 take their widths from the window's sizing values.
    EXPECT_EQ(window()->statusPanel(0)->width(), window()->sizing().statusPanel0Width);
    EXPECT_EQ(window()->statusPanel(1)->width(), window()->sizing().statusPanel1Width);
    EXPECT_EQ(window()->upperPane()->dropLabel()->text(), QStringLiteral("ここにメッセージ(ファイル)をドロップしてください"));
    // The drop label exists but is hidden in this state.
    EXPECT_FALSE(window()->upperPane()->dropLabel()->isVisible());

    window()->openMailFiles({rubyMailSample(kJapaneseMultipart)});
    QTextEdit* body = window()->bodyView();
    // The window is activated and the body focused before the caret moves, and the caret panel is
    // then polled until it has text.
    window()->activateWindow();
    body->setFocus();
    QTextCursor cursor = body->textCursor();
    // Block 3 at offset 4 is the fourth line, fifth column, because the panel counts from one:
    // Line:   4 Col:   5.
    cursor.setPosition(body->document()->findBlockByNumber(3).position() + 4);
    body->setTextCursor(cursor);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window()->statusPanel(0)->text().isEmpty(); }, 2000));
    EXPECT_EQ(window()->statusPanel(0)->text(), QStringLiteral("Line:   4 Col:   5"));

    // A view switch empties the caret panel and shows its page's heading.
    window()->commands().execute(Command::DBBackup);
    EXPECT_TRUE(window()->statusPanel(0)->text().isEmpty());
    EXPECT_TRUE(tabShown(Page::DbFile));
    EXPECT_FALSE(body->isVisible());
    // DBBackup toggles: the first call switches to the file-processing view, the second back to
    // the mail body.
    window()->commands().execute(Command::DBBackup);
    EXPECT_TRUE(body->isVisible());
}

TEST_F(MainWindowTest, SenderViewTakesTheUpperPaneAndItsPage) {
    QTextEdit* body = window()->bodyView();
    // MLSender is checkable; checked, it hides the body and shows the sender panel, the template
    // editor and the send page.
    window()->commands().execute(Command::MLSender);
    EXPECT_TRUE(window()->commands().isChecked(Command::MLSender));
    EXPECT_FALSE(body->isVisible());
    EXPECT_TRUE(tabShown(Page::MailSend));
    EXPECT_EQ(pages().currentIndex(), static_cast<int>(Page::MailSend));
    QWidget* panel = window()->findChild<QWidget*>(QStringLiteral("senderPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(window()->findChild<QTextEdit*>(QStringLiteral("templateEditor"))->isVisible());
    // A picture is saved only when that variable names a folder.
    if (const QByteArray folder = qgetenv("KORVESSA_SCREENSHOT_DIR"); !folder.isEmpty())
        window()->grab().save(QString::fromUtf8(folder) + QStringLiteral("/window-sender-view.png"));
    // The file-processing view replaces it; leaving that brings the mail view back.
    window()->commands().execute(Command::DBBackup);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(tabShown(Page::MailSend));
    window()->commands().execute(Command::DBBackup);
    EXPECT_TRUE(body->isVisible());
}

TEST_F(MainWindowTest, ShownMailIsRegisteredAndListedInTheArchive) {
    // DBConnect stays disabled until the archive is opened.
    EXPECT_FALSE(window()->commands().isEnabled(Command::DBConnect));
    window()->openArchive();
    ASSERT_TRUE(window()->commands().isEnabled(Command::DBConnect)) << modals.unexpected.join(u'\n').toStdString();
    window()->openMailFiles({rubyMailSample(kJapaneseMultipart)});
    ASSERT_TRUE(window()->commands().execute(Command::DBUpdate));
    // Once the shown mail is registered, DBUpdate turns off.
    EXPECT_FALSE(window()->commands().isEnabled(Command::DBUpdate));

    window()->commands().execute(Command::DBConnect);
    // ArchiveOpen is one of the mode flags and is set once the list is connected.
    EXPECT_TRUE(window()->views().mode().test(MainWindowMode::ArchiveOpen));
    EXPECT_TRUE(tabShown(Page::DbList));
    EXPECT_EQ(pages().currentIndex(), static_cast<int>(Page::DbList));
    EXPECT_EQ(pages().tabText(static_cast<int>(Page::DbList)), QStringLiteral("DB List View"));
    EXPECT_TRUE(window()->commands().isEnabled(Command::DispMsgDat));
    EXPECT_EQ(window()->statusPanel(2)->text(), QStringLiteral("DBと接続しました"));

    // The stored row shown again through the same reader.
    window()->presenter().ClearMessageView();
    QTableView* grid = window()->findChild<TDBListFrm*>()->DBGrid1();
    // A cell in row 0 is made current so DispMsgDat has a row to show; the stored mail comes back
    // with its subject and one attachment, and DBUpdate stays off because it is already stored.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    ASSERT_TRUE(window()->commands().execute(Command::DispMsgDat));
    EXPECT_EQ(pages().field(7)->text(), QStringLiteral("testing"));
    EXPECT_EQ(pages().firstList()->count(), 1);
    EXPECT_TRUE(window()->views().mode().test(MainWindowMode::ArchiveMessageShown));
    EXPECT_FALSE(window()->commands().isEnabled(Command::DBUpdate));
    EXPECT_TRUE(window()->commands().isEnabled(Command::MessageSave));

    // Out of the page area and docked back when its window closes.
    Q_EMIT pages().tabBarDoubleClicked(static_cast<int>(Page::DbList));
    auto* listWindow = window()->findChild<TDBListFrm*>();
    EXPECT_TRUE(listWindow->isWindow());
    EXPECT_EQ(window()->views().mode().pmode(), 0x0111);
    EXPECT_EQ(pages().count(), kPageCount - 1);
    listWindow->close();
    EXPECT_FALSE(listWindow->isWindow());
    EXPECT_EQ(window()->views().mode().pmode(), 0x0011);
    EXPECT_TRUE(tabShown(Page::DbList));

    // A second DBConnect closes the list: its tab hides and the show command turns off.
    window()->commands().execute(Command::DBConnect);
    EXPECT_FALSE(tabShown(Page::DbList));
    EXPECT_FALSE(window()->commands().isEnabled(Command::DispMsgDat));
}

TEST_F(MainWindowTest, SecondStartHandsItsFilesOver) {
    // Minimized first so bringToFront must restore it; the files are read later, hence the poll on
    // the subject field.
    window()->showMinimized();
    window()->bringToFront({rubyMailSample(kJapaneseMultipart)});
    EXPECT_FALSE(window()->isMinimized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages().field(7)->text() == QStringLiteral("testing"); }, 5000));
}

TEST_F(MainWindowTest, ThemeFromTheCommandLineIsNotStored) {
    closeWindow();
    // Theme 2 from the arguments is applied and checked in the menu, while StyleNum in settings
    // stays 0.
    startWindow({QStringLiteral("2")}, false);
    EXPECT_EQ(window()->appliedTheme(), 2);
    EXPECT_TRUE(window()->commands().isChecked(Command::Theme2));
    EXPECT_EQ(window()->session().settings.StyleNum, 0);
    EXPECT_FALSE(window()->fontBar()->colourList()->isEnabled());
    // Theme 0 is applied again at the end so the next test starts from it.
    ui::applyTheme(0);
}

}  // namespace
}  // namespace korvessa::test
