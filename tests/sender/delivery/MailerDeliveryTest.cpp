// Delivery through a mail program: a Thunderbird stand-in on a virtual X
// display records what it was given and whether Ctrl+Enter reached it.
#include "app/ParameterTable.h"
#include "sender/AddressEntry.h"
#include "sender/delivery/MailerDelivery.h"
#include "sender/delivery/SendRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvessa {
namespace {

// No waits between messages, so runs finish without pauses.
constexpr SendWaits kNoWaits{0, 0};

// Xvfb on a display number it picks itself, for this test process.
class VirtualDisplay {
public:
    // -displayfd 1 makes Xvfb pick a free display number and print it on its standard output;
    // -nolisten tcp keeps it off the network.
    VirtualDisplay() {
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb_.waitForStarted(10000)) return;
        // Waits until a whole line can be read, giving up when 20 seconds pass without new output.
        while (!xvfb_.canReadLine() && xvfb_.waitForReadyRead(20000)) {
        }
        const QByteArray number = xvfb_.readLine().trimmed();
        // If Xvfb did not start or printed nothing, DISPLAY is left untouched and started()
        // returns false.
        if (number.isEmpty()) return;
        display_ = std::make_unique<test::ScopedEnv>("DISPLAY", ":" + number);
    }
    ~VirtualDisplay() {
        // DISPLAY is restored before the server stops. The server gets five seconds to end after
        // terminate, and is killed if it is still running.
        display_.reset();
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(5000)) xvfb_.kill();
        xvfb_.waitForFinished(5000);
    }
    bool started() const { return display_ != nullptr; }

private:
    QProcess xvfb_;
    std::unique_ptr<test::ScopedEnv> display_;
};

// The recording program writes each argument followed by a NUL byte, so splitting leaves an empty
// last piece, which is removed.
QByteArrayList recordedArguments(const QString& record) {
    QByteArrayList args = test::readAll(record).split('\0');
    if (!args.isEmpty() && args.last().isEmpty()) args.removeLast();
    return args;
}

class ThunderbirdRun : public ::testing::Test {
protected:
    void SetUp() override {
        // gtest builds a new fixture for each test, so each test starts its own Xvfb and is
        // skipped without one.
        if (!display_.started()) GTEST_SKIP() << "Xvfb could not start";
    }
    QString recordFor(int i) const { return records_.filePath(QStringLiteral("run%1").arg(i)); }

    VirtualDisplay display_;
    QTemporaryDir records_;
    QTemporaryDir work_;
};

TEST_F(ThunderbirdRun, TextArrivesUnchangedAndCtrlEnterReachesTheComposeWindow) {
    QTemporaryDir files;
    // The attachment name and its path contain a comma and a blank.
    test::writeAll(files.filePath(QStringLiteral("b, c.pdf")), "pdf");
    SendRequest request;
    // Quotes, apostrophes, a CRLF and commas in the template, subject and sender name test that
    // the compose argument and the body file carry them unchanged.
    request.templateText = QStringLiteral("Dear [$ToName],\n\"quoted\", it's 'fine'\r\n二行目, 三行目\n");
    request.subject = QStringLiteral("It's, \"quoted\", 件名");
    request.fromName = QStringLiteral("Team, \"A\" O'Neil");
    request.ownAddressEntry = QStringLiteral("team@example.com");
    // The first entry has a name before its address; the second is only an address.
    request.entries = {QStringLiteral("山田 taro@example.com"), QStringLiteral("jiro@example.com")};
    request.checks = {true, true};
    request.defaultCharset = kCharsetUtf8;
    request.attachments = {{QStringLiteral("b, c.pdf"), files.filePath(QStringLiteral("b, c.pdf"))}};

    test::ScriptedDialogs dialogs;
    // Time for the stand-in to map and focus its window on a busy machine.
    ThunderbirdDelivery delivery(QStringLiteral(KORVESSA_THUNDERBIRD_STANDIN), work_.path(), dialogs, 2500);
    SendRun run(request, delivery, dialogs, kNoWaits);
    // Each message gets its own record file: the stand-in learns it from the environment.
    test::ScopedEnv record("KORVESSA_STANDIN_RECORD", recordFor(0).toUtf8());
    const auto outcomes = run.run();
    ASSERT_TRUE(outcomes) << dialogs.messages.join(u'|').toStdString();
    ASSERT_EQ(outcomes->size(), 2u);  // no copy to the sender on this path
    EXPECT_EQ((*outcomes)[1].status, DeliveryStatus::Sent) << (*outcomes)[1].detail.toStdString();
    EXPECT_EQ((*outcomes)[1].detail, kHandedToThunderbird);

    // The second message's record is the one left.
    const QByteArrayList args = recordedArguments(recordFor(0));
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0], "-compose");
    const QString compose = QString::fromUtf8(args[1]);
    // The sender name is placed inside single quotes as given, with its apostrophe not escaped. An
    // entry without a name uses its address as the name, both in to= and in place of [$ToName] in
    // the body.
    EXPECT_TRUE(compose.startsWith(QStringLiteral("from='Team, \"A\" O'Neil <team@example.com>',"
                                                  "to='jiro@example.com <jiro@example.com>',message='")))
        << compose.toStdString();
    EXPECT_TRUE(compose.endsWith(QStringLiteral("',attachment='%1',subject='It's, \"quoted\", 件名'")
                                     .arg(files.filePath(QStringLiteral("b, c.pdf")))))
        << compose.toStdString();
    // The body goes to a separate file, with its CRLF kept and the placeholder filled.
    EXPECT_EQ(QString::fromUtf8(test::readAll(recordFor(0) + QStringLiteral(".body"))),
              QStringLiteral("Dear jiro@example.com,\n\"quoted\", it's 'fine'\r\n二行目, 三行目\n"));
    // The recording program also records the key combination it received.
    EXPECT_EQ(test::readAll(recordFor(0) + QStringLiteral(".keys")), "ctrl-enter");
    // The body files are gone from the work folder.
    EXPECT_TRUE(QDir(work_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ThunderbirdRun, WithoutExistingAttachmentsTheArgumentEndsWithTheSubject) {
    // The fields are given in order, and the only attachment points to a file that does not exist.
    OutgoingMail mail{QStringLiteral("花子"), QStringLiteral("h@example.com"), QString(), QStringLiteral("t@example.com"),
                      QStringLiteral("件名\r\n二行目"), QStringLiteral("本文"), kCharsetUtf8,
                      {{QStringLiteral("gone.pdf"), QStringLiteral("/nonexistent/gone.pdf")}}};
    // A missing attachment adds no attachment= item, so subject follows message directly; the CRLF
    // in the subject becomes one space.
    EXPECT_EQ(thunderbirdComposeArgument(mail, QStringLiteral("/w/body.txt")),
              QStringLiteral("from='花子 <h@example.com>',to='t@example.com <t@example.com>',"
                             "message='/w/body.txt',subject='件名 二行目'"));
}

TEST(MailerRun, ThunderbirdPathNotSetStopsBeforeAnyMessage) {
    // Both the dummy value and a path to no file stop the run before any message, with only the
    // path message shown.
    for (const QString& path : {kDummyData, QStringLiteral("/nonexistent/thunderbird")}) {
        test::ScriptedDialogs dialogs;
        ThunderbirdDelivery delivery(path, QDir::tempPath(), dialogs);
        SendRequest request;
        request.templateText = QStringLiteral("本文");
        request.ownAddressEntry = QStringLiteral("h@example.com");
        request.entries = {QStringLiteral("t@example.com")};
        request.checks = {true};
        SendRun run(request, delivery, dialogs, kNoWaits);
        // run() returns an empty result when it stops before sending anything.
        EXPECT_FALSE(run.run());
        EXPECT_EQ(dialogs.messages, QStringList{kThunderbirdPathMessage});
    }
}

TEST(MailerRun, OutlookReportsEachRecipientAsNotSent) {
    test::ScriptedDialogs dialogs;
    OutlookDelivery delivery(dialogs);
    SendRequest request;
    request.templateText = QStringLiteral("本文");
    request.ownAddressEntry = QStringLiteral("h@example.com");
    request.entries = {QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")};
    // The unchecked second entry gets no outcome, which leaves two.
    request.checks = {true, false, true};
    SendRun run(request, delivery, dialogs, kNoWaits);
    const auto outcomes = run.run();
    ASSERT_TRUE(outcomes);
    ASSERT_EQ(outcomes->size(), 2u);
    for (const RecipientOutcome& o : *outcomes) {
        EXPECT_EQ(o.status, DeliveryStatus::NotSent);
        EXPECT_EQ(o.detail, kOutlookUnavailableMessage);
    }
    // One unavailable message is shown for each checked recipient.
    EXPECT_EQ(dialogs.messages, QStringList(2, kOutlookUnavailableMessage));
}

}  // namespace
}  // namespace korvessa
