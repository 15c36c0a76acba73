// Every way a message reaches the window shows its HTML body: the browser is
// made on first use, so each path must ask for it. Open, command line, drop,
// list double-click, a search's result and a decrypted attachment.
#include "session/MessageView.h"
#include "tests/support/GpgTestHome.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/HtmlView.h"
#include "ui/PageArea.h"
#include "ui/SearchDialog.h"
#include "ui/UpperPane.h"
#include "ui/archive/TDBListFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace korvessa::test {
namespace {

// Checks that each way a message reaches the window ends with its HTML body rendered in a
// QWebEngineView. htmlMail builds a multipart/alternative message whose HTML part holds kMarker,
// and expectHtmlShown waits for the view's load, reads the page's plain text, looks for that
// marker and checks that the HTML page is current. Every test first calls start, which hands the
// window the fixture's ScriptedDialogs so file choices can be answered. The list-based tests then
// store a message and reopen the archive list through storeAndOpenList.
const QString kMarker = QStringLiteral("HTMLの本文です");

// Both parts use CRLF line ends and boundary a; the id goes into the Message-ID, so "open" gives
// <open@x>.
QByteArray htmlMail(const QByteArray& id) {
    return "From: 山田 <y@example.jp>\r\nTo: me@example.jp\r\nSubject: html\r\nMessage-ID: <" + id +
           "@x>\r\nDate: Wed, 01 May 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/alternative; boundary=\"a\"\r\n\r\n"
           "--a\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nplain\r\n"
           "--a\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<html><body><p>" + kMarker.toUtf8() +
           "</p></body></html>\r\n--a--\r\n";
}

class HtmlPaths : public WindowFixture {
protected:
    // Writes the bytes under the fixture's home and returns the full path for the call that reads
    // it.
    QString writeMail(const QString& name, const QByteArray& bytes) {
        const QString path = home.path() + u'/' + name;
        writeAll(path, bytes);
        return path;
    }

    void start() { startWindow({}, true, &script); }

    // A message registered and shown again from the open archive list.
    void storeAndOpenList() {
        // Opens the mail, registers it with DBUpdate, clears the view so the browser is gone, then
        // connects to list the one stored row; the later double click or search must therefore
        // create the browser afresh.
        window().openMailFiles({writeMail("stored.eml", htmlMail("stored"))});
        clickButton(Command::DBUpdate);
        window().presenter().ClearMessageView();
        ASSERT_EQ(window().htmlView()->browser(), nullptr) << "a clear closes the browser";
        clickButton(Command::DBConnect);
        ASSERT_EQ(listGrid().model()->rowCount(), 1);
    }

    // The browser shows the marker of the mail's HTML body.
    void expectHtmlShown() {
        ui::HtmlView* html = window().htmlView();
        auto* view = qobject_cast<QWebEngineView*>(html->browser());
        ASSERT_NE(view, nullptr) << "no browser for the HTML body";
        // The spy is made once the browser exists, and wait gives the first page load up to twenty
        // seconds.
        QSignalSpy loaded(html, &ui::HtmlView::loadFinished);
        ASSERT_TRUE(loaded.wait(20000));
        QString text;
        bool done = false;
        // toPlainText answers through a callback, so done is polled for up to ten seconds before
        // text is read.
        view->page()->toPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_TRUE(text.contains(kMarker)) << text.toStdString();
        // The HTML page must also be the current one in the page area.
        EXPECT_EQ(window().pageArea()->currentIndex(), static_cast<int>(Page::Html));
    }

    ScriptedDialogs script;
};

TEST_F(HtmlPaths, OpenCommand) {
    start();
    // The browser is made on first use, so it is still null before any HTML body arrives.
    EXPECT_EQ(window().htmlView()->browser(), nullptr) << "no browser before the first HTML body";
    // The next file-open dialog is answered with this one file.
    script.openAnswers = {FileChoice{{writeMail("open.eml", htmlMail("open"))}, 1}};
    clickButton(Command::MessageOpen);
    expectHtmlShown();
}

TEST_F(HtmlPaths, CommandLineAndSecondStart) {
    start();
    // bringToFront takes the file list a second start hands over.
    window().bringToFront({writeMail("arg.eml", htmlMail("arg"))});
    // The files are read once the second start's request has been answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().htmlView()->browser() != nullptr; }, 10000));
    expectHtmlShown();
}

TEST_F(HtmlPaths, Drop) {
    start();
    QMimeData data;
    // Raw message bytes under the message/rfc822 type, not a file URL.
    data.setData(QStringLiteral("message/rfc822"), htmlMail("drop"));
    window().upperPane()->takeDrop(&data);
    expectHtmlShown();
}

TEST_F(HtmlPaths, ListDoubleClick) {
    start();
    storeAndOpenList();
    // Row 0 is the single stored message.
    doubleClickListRow(0);
    expectHtmlShown();
}

TEST_F(HtmlPaths, SearchResultShownFromThePopup) {
    start();
    storeAndOpenList();
    // The search dialog is answered when it appears: a date range around the message's 2024-05-01
    // date and html as the subject, then OK.
    modals.answerNext([](QWidget& dialog) {
        dialog.findChild<QDateEdit*>("fromDate")->setDate(QDate(2024, 4, 1));
        dialog.findChild<QDateEdit*>("toDate")->setDate(QDate(2024, 5, 31));
        dialog.findChild<QComboBox*>("subjectBox")->setEditText("html");
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == "OK") b->click();
    });
    clickButton(Command::DBSelect);
    ASSERT_EQ(listGrid().model()->rowCount(), 1);
    // A cell in row 0 is made current so the popup entry has a message to show.
    listGrid().setCurrentIndex(listGrid().model()->index(0, 1));
    // The list form's own context menu, found as its child QMenu.
    auto* popup = window().findChild<TDBListFrm*>()->findChild<QMenu*>();
    ASSERT_NE(popup, nullptr);
    choosePopupEntry(*popup, "メッセージの表示 (&R)");
    expectHtmlShown();
}

TEST_F(HtmlPaths, DecryptedAttachment) {
    GpgTestHome gpg;
    // The HTML sits inside a multipart/mixed part that is encrypted to the test key and attached
    // as encrypted.asc.
    const QByteArray inner = "Content-Type: multipart/mixed; boundary=\"i\"\r\n\r\n--i\r\n"
                             "Content-Type: text/html; charset=UTF-8\r\n\r\n<html><body><p>" +
                             kMarker.toUtf8() + "</p></body></html>\r\n--i--\r\n";
    const QString mail = writeMail(
        "pgp.eml", "From: a <a@example.jp>\r\nTo: b@example.jp\r\nSubject: pgp\r\nMessage-ID: <pgp@x>\r\n"
                   "Date: Wed, 01 May 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                   "see attached\r\n--b\r\nContent-Type: application/octet-stream\r\n"
                   "Content-Disposition: attachment; filename=\"encrypted.asc\"\r\n\r\n" +
                       gpg.encryptToNotmuchKey(inner) + "\r\n--b--\r\n");
    start();
    // GPGPath is set in the running session's parameters after start and before the mail is
    // opened.
    window().session().settings.parameters.setValue(QStringLiteral("GPGPath"), QStringLiteral("/usr/bin/gpg"));
    window().openMailFiles({mail});
    // Opening alone makes no browser: the HTML exists only inside the encrypted attachment.
    EXPECT_EQ(window().htmlView()->browser(), nullptr);
    QListWidget* list = window().pageArea()->firstList();
    ASSERT_EQ(list->count(), 1);
    // A click and then a double click at the centre of the one attachment item select and open it,
    // and the decrypted inner HTML must then be shown.
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    expectHtmlShown();
}

}  // namespace
}  // namespace korvessa::test
