// An encrypted attachment in the real window: a double click on it decrypts
// it through gpg and shows the text, as the list's context menu does.
#include "session/MainWindowViews.h"
#include "session/MessagePresenter.h"
#include "session/MessageView.h"
#include "tests/support/GpgTestHome.h"
#include "tests/support/TestEnvironment.h"
#include "ui/MainWindow.h"
#include "ui/PageArea.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace korvessa::test {
namespace {

// Builds a multipart mail whose attachment is the armoured block of a gpg-encrypted sample
// message, reads it into a real main window with GPGPath set, and double clicks the only
// attachment entry. The decrypted text must reach the message view's body, and exactly one modal
// box, "復号完了", must have appeared. A timer polls for modal message boxes for the whole test,
// because the box blocks until it is accepted, and the double click would not return while it
// stayed open.
TEST(PgpView, DoubleClickOnAnEncryptedAttachmentShowsItDecrypted) {
    TemporaryHome home;
    home.makePerUserFolder();
    GpgTestHome gpg;
    QTemporaryDir dir;
    const QString mail = dir.filePath("encrypted.eml");
    writeAll(mail, "From: a <a@example.jp>\r\nTo: b@example.jp\r\nSubject: pgp\r\nMessage-ID: <p@x>\r\n"
                   "Date: Wed, 01 May 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                   "see attached\r\n--b\r\nContent-Type: application/octet-stream\r\n"
                   "Content-Disposition: attachment; filename=\"encrypted.asc\"\r\n\r\n" +
                       armourOf("notmuch/test/corpora/crypto/basic-encrypted.eml") + "\r\n--b--\r\n");

    // "復号完了" waits for a click: record it and close it.
    QStringList boxes;
    // Fires every 50 ms for as long as the test runs. It is declared after boxes, so it is
    // destroyed first, and the lambda never outlives the list it writes to.
    QTimer modalWatch;
    QObject::connect(&modalWatch, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->accept();
        }
    });
    modalWatch.start(50);

    ui::MainWindow window(AppFolders::resolve(home.programFolder(), "korvessa"), StartArguments{});
    // Set after construction and before the mail is read, so the setting is in place when the
    // double click asks for decryption.
    window.session().settings.parameters.setValue(QStringLiteral("GPGPath"), QStringLiteral("/usr/bin/gpg"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.presenter().ReadEmlFile(mail);

    QListWidget* list = window.findChild<ui::PageArea*>()->firstList();
    ASSERT_EQ(list->count(), 1);
    QListWidgetItem* item = list->item(0);
    ASSERT_EQ(item->text(), QStringLiteral("encrypted.asc"));
    const QPoint at = list->visualItemRect(item).center();
    // A plain click first makes the item current, and the double click then hits the same centre
    // point.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);

    EXPECT_EQ(window.messageView().bodyText(),
              QStringLiteral("The password is \"abcd1234!\", please do not tell anyone.\r\n"));
    // One box with exactly this text. A second box, or different wording, fails the comparison.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("復号完了")});
    window.close();
}

}  // namespace
}  // namespace korvessa::test
