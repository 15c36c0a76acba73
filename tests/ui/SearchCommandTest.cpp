// "DB検索" in the real window: the dialog narrows the archive list, and what
// was searched for is there again the next time.
#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "session/Commands.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"
#include "ui/MainWindow.h"
#include "ui/SearchDialog.h"
#include "ui/archive/TDBListFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace korvessa::test {
namespace {

// Imports three dated mails through the command-line tool, opens the archive list in a real main
// window and runs "DB検索" twice through the search dialog. The dialog is modal, so
// answerSearchDialog must queue its answer before the command runs; the queued lambda fires inside
// the dialog's own event loop, fills the fields and clicks a button by its caption. The first
// search, a date range with subject "*請求書*", keeps mails 1 and 3. The second opens with that
// subject filled in and adds the body keyword "見積", which leaves mail 1 alone.
QString mail(const QString& folder, int n, const char* date, const char* subject, const char* body) {
    const QString path = folder + QStringLiteral("/m%1.eml").arg(n);
    // Subject and date take %1 and %2 in one arg call; n and then body take the lowest markers
    // left, %3 and %4. For example, n 2 gives the file m2.eml and the Message-ID <s2@x>.
    writeAll(path, QStringLiteral("From: 山田 <y@example.jp>\r\nTo: me@example.jp\r\nSubject: %1\r\nDate: %2\r\n"
                                  "Message-ID: <s%3@x>\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n%4\r\n")
                       .arg(QString::fromUtf8(subject), QString::fromLatin1(date))
                       .arg(n)
                       .arg(QString::fromUtf8(body))
                       .toUtf8());
    return path;
}

// Fills the dialog when it opens and presses a button.
void answerSearchDialog(const std::function<void(ui::SearchDialog&)>& fill, const QString& button) {
    // Zero delay means the lambda runs on the next turn of an event loop, which is the modal loop
    // of the dialog opened by the execute call that follows. This function must therefore be
    // called before that execute call.
    QTimer::singleShot(0, [fill, button] {
        auto* dialog = qobject_cast<ui::SearchDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT here returns only from the lambda, not from the test.
        ASSERT_NE(dialog, nullptr);
        fill(*dialog);
        // The caption must match exactly; if no button has that text, nothing is clicked.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == button) b->click();
    });
}

TEST(SearchCommand, NarrowsTheListAndRemembersTheConditions) {
    TemporaryHome home;
    const QString data = home.makePerUserFolder();
    QTemporaryDir mails;
    const QStringList files = {mail(mails.path(), 1, "Wed, 01 May 2024 10:00:00 +0900", "請求書", "見積です"),
                               mail(mails.path(), 2, "Thu, 02 May 2024 10:00:00 +0900", "ご案内", "納期です"),
                               mail(mails.path(), 3, "Fri, 03 May 2024 10:00:00 +0900", "請求書 再送", "本文")};
    // The archive already holds the three mails before the window opens.
    const CliRun import = runCli(QStringList{"import"} + files);
    ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();

    ui::MainWindow window(AppFolders::resolve(home.programFolder(), "korvessa"), StartArguments{});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.openArchive();
    ASSERT_TRUE(window.commands().isEnabled(Command::DBConnect));
    window.commands().execute(Command::DBConnect);
    auto* list = window.findChild<TDBListFrm*>();
    ASSERT_NE(list, nullptr);
    QTableView* grid = list->DBGrid1();
    ASSERT_EQ(grid->model()->rowCount(), 3);

    answerSearchDialog(
        [](ui::SearchDialog& d) {
            d.findChild<QDateEdit*>("fromDate")->setDate(QDate(2024, 5, 1));
            d.findChild<QDateEdit*>("toDate")->setDate(QDate(2024, 5, 3));
            d.findChild<QComboBox*>("subjectBox")->setEditText("*請求書*");
        },
        "OK");
    window.commands().execute(Command::DBSelect);
    // Mail 2 falls inside the dates but has no 請求書 in its subject, so only mails 1 and 3 stay.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(window.session().settings.parameters.value("Subject"), "*請求書*");
    // The start date is stored in the form yyyy/MM/dd.
    EXPECT_EQ(window.session().settings.parameters.value("FromDate"), "2024/05/01");

    // The next search opens with those conditions; a body keyword narrows further.
    answerSearchDialog(
        [](ui::SearchDialog& d) {
            EXPECT_EQ(d.findChild<QComboBox*>("subjectBox")->currentText(), "*請求書*");
            d.findChild<QPlainTextEdit*>("keywordBox")->setPlainText("見積");
        },
        "OK");
    window.commands().execute(Command::DBSelect);
    // Of the two mails left, only mail 1 has "見積" in its body.
    EXPECT_EQ(grid->model()->rowCount(), 1);
    window.close();
    // Read after the window closes, and expected as UTF-8 with a byte-order mark and a CRLF line
    // end.
    EXPECT_EQ(readAll(data + sidefile::BodyKeywords), utf8WithBom("見積\r\n"));
}

}  // namespace
}  // namespace korvessa::test
