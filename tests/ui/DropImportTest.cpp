// Mail dropped on the real window from a file manager: an mbox file goes
// through the same collection and questions as a folder and as the command
// line's import, and every message it holds reaches the archive.
#include "tests/support/CliRunner.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/UpperPane.h"

#include <QDir>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace korvessa::test {
namespace {

// Drops an mbox holding two messages together with a single eml file on the upper pane, answers
// the one batch question with yes, then closes the window and lists the archive through the
// command line. mailText builds each plain-text message from a given id, minute and subject, so
// the three stored rows differ in Message-ID and in time: 10:01, 10:02 and 10:03.
QByteArray mailText(const QByteArray& id, const QByteArray& minute, const QString& subject) {
    return "From: 山田 <y@example.jp>\nTo: me@example.jp\nSubject: " + subject.toUtf8() +
           "\nDate: Wed, 01 May 2024 10:" + minute + ":00 +0900\nMessage-ID: <" + id +
           "@drop>\nContent-Type: text/plain; charset=UTF-8\n\n本文\n";
}

class DropImport : public WindowFixture {};

TEST_F(DropImport, DroppedMboxBesideAMailFileStoresEveryMessageAfterOneBatchQuestion) {
    const QString mbox = home.path() + QStringLiteral("/exported.mbox");
    // Each message starts with an mbox From line, and the blank line before the second From line
    // separates the two.
    writeAll(mbox, "From y@example.jp Wed May  1 10:00:00 2024\n" + mailText("m1", "01", QStringLiteral("一通目")) +
                       "\nFrom y@example.jp Wed May  1 10:02:00 2024\n" + mailText("m2", "02", QStringLiteral("二通目")));
    const QString eml = home.path() + QStringLiteral("/single.eml");
    writeAll(eml, mailText("e1", "03", QStringLiteral("単独")));
    startWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(mbox), QUrl::fromLocalFile(eml)});
    ASSERT_TRUE(ui::UpperPane::acceptsDrag(&data));
    QSignalSpy items(window().upperPane(), &ui::UpperPane::dropped);
    // The answer is queued before the drop because the question is asked while takeDrop runs.
    modals.clickInNextBox(QStringLiteral("はい(&Y)"));

    window().upperPane()->takeDrop(&data);
    EXPECT_EQ(items.count(), 0) << "an mbox is no single item";
    EXPECT_EQ(modals.answered,
              QStringList{QStringLiteral("メールデータを確認せずに一括処理しますか? \r\n[はい]:一括処理\r\n[いいえ]：確認処理")});
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
    // The window is closed first, so the command-line list runs with it gone.
    closeWindow();

    const CliRun list = runCli({QStringLiteral("list")});
    // Each row holds date, Message-ID, sender address and subject separated by tabs, newest first.
    EXPECT_EQ(list.out, "2024/05/01 10:03:00\t<e1@drop>\ty@example.jp\t単独\n"
                        "2024/05/01 10:02:00\t<m2@drop>\ty@example.jp\t二通目\n"
                        "2024/05/01 10:01:00\t<m1@drop>\ty@example.jp\t一通目\n")
        << list.err.toStdString();
}

}  // namespace
}  // namespace korvessa::test
