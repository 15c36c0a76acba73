// A mail carrying winmail.dat in the real window: its files fill the second
// attachment list, and that page comes up.
#include "session/Commands.h"
#include "session/MainWindowViews.h"
#include "session/MessagePresenter.h"
#include "session/MessageView.h"
#include "tests/support/TestEnvironment.h"
#include "ui/MainWindow.h"

#include <QTest>
#include <gtest/gtest.h>

namespace korvessa::test {
namespace {

// Wraps a two-file TNEF sample as a base64 winmail.dat part of a multipart mail, reads it into a
// real main window and checks the message view's second attachment list. Both files must be listed
// with one image each, and the read must not be marked aborted. The second-attachments page must
// be both visible and active, and each caption must name a file that exists in the session's TNEF
// folder.
TEST(TnefView, WinmailDatFillsTheSecondAttachmentList) {
    TemporaryHome home;
    home.makePerUserFolder();
    const QByteArray tnef = readAll(testData("tnef/verdammelt-tnef/tests/files/datafiles/two-files.tnef"));
    QTemporaryDir dir;
    const QString mail = dir.filePath("winmail.eml");
    writeAll(mail, "From: a <a@example.jp>\r\nTo: b@example.jp\r\nSubject: tnef\r\nMessage-ID: <t@x>\r\n"
                   "Date: Wed, 01 May 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                   "see attached\r\n--b\r\nContent-Type: application/ms-tnef; name=\"winmail.dat\"\r\n"
                   "Content-Disposition: attachment; filename=\"winmail.dat\"\r\n"
                   "Content-Transfer-Encoding: base64\r\n\r\n" +
                       tnef.toBase64() + "\r\n--b--\r\n");

    ui::MainWindow window(AppFolders::resolve(home.programFolder(), "korvessa"), StartArguments{});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.presenter().ReadEmlFile(mail);

    const AttachmentList& second = window.messageView().secondList;
    ASSERT_EQ(second.items.size(), 2);
    EXPECT_FALSE(window.messageView().readAborted);
    EXPECT_EQ(second.images.size(), 2);
    EXPECT_TRUE(window.views().isTabVisible(Page::SecondAttachments));
    EXPECT_EQ(window.views().activePage(), Page::SecondAttachments);
    for (const AttachmentItem& item : second.items)
        EXPECT_TRUE(QFileInfo::exists(window.session().folders().tnefFolder() + item.caption)) << item.caption.toStdString();
    window.close();
}

}  // namespace
}  // namespace korvessa::test
