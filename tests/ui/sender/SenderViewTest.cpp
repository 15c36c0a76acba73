// The sender view's widgets over a session, offscreen: fields bound to the
// settings, and a run against a real SMTP server ending in the result list.
// With KORVESSA_SCREENSHOT_DIR set, pictures of the view (theme 0 and the
// dark theme) and of the result list are written there.
#include "app/AppSession.h"
#include "app/SideFiles.h"
#include "sender/PassCode.h"
#include "sender/delivery/SendRun.h"
#include "tests/sender/delivery/SmtpTestServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "ui/ThemeStyles.h"
#include "ui/sender/AttachmentPane.h"
#include "ui/sender/SenderPage.h"
#include "ui/sender/SenderView.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

// Tests the sender view over an AppSession in a per-user temporary folder. SetUp fills the
// settings, the address list and its check marks, and an encrypted SMTP pass code, then puts the
// view's panel and page in a vertical splitter inside a plain window. The tests check that fields
// are bound to the settings, take optional screenshots under two themes, and run a send against a
// local SMTP server that refuses one address. During the send, the modal result list is read
// through a polling timer. saveShot writes nothing unless KORVESSA_SCREENSHOT_DIR is set.
QApplication& application() {
    static int argc = 1;
    static char name[] = "sender_view_tests";
    static char* argv[] = {name, nullptr};
    // Created once and never deleted, so every test in the binary shares one QApplication. The
    // statics keep argc and argv alive for as long as it exists.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

void saveShot(QWidget* widget, const char* name) {
    const QByteArray folder = qgetenv("KORVESSA_SCREENSHOT_DIR");
    // If the variable is unset or empty, no picture is taken and nothing is asserted.
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(folder));
    EXPECT_TRUE(widget->grab().save(QString::fromUtf8(folder) + u'/' + QLatin1String(name)));
}

class SenderViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        session_ = std::make_unique<AppSession>(AppFolders::resolve(home_.makePerUserFolder(), QStringLiteral("korvessa")));
        Settings& s = session_->settings;
        s.Msg_FromNameStr = QStringLiteral("送信 花子");
        s.My_MailAddressStr = QStringLiteral("sender@example.com");
        s.My_MailSubjectStr = QStringLiteral("【ご案内】資料送付のお知らせ");
        s.SMTP_HostStr = QStringLiteral("localhost");
        s.Mail_Tabindx = 1;
        session_->sideFiles.addressList = {QStringLiteral("\"山田 太郎\" <taro@example.com>"),
                                           QStringLiteral("\"不在 三郎\" <gone@example.com>"),
                                           QStringLiteral("鈴木次郎 jiro@example.com>U"), QStringLiteral("sender@example.com")};
        session_->sideFiles.addressChecks = {true, true, true, false};
        // Stored encrypted here; the password field must show the decrypted "secret".
        session_->sideFiles.smtpPassCode = *Encrypt_PassCode(QStringLiteral("secret"));
        window_ = std::make_unique<QWidget>();
        view_ = new ui::SenderView(*session_, dialogs_, window_.get());
        view_->waits = {{0, 0}, {0, 0}, {0, 0}};
        auto* split = new QSplitter(Qt::Vertical, window_.get());
        split->addWidget(view_->panel());
        split->addWidget(view_->page());
        // The splitter and the window share the 1100 by 720 size, which is also the size the
        // screenshots are taken at.
        split->resize(1100, 720);
        window_->resize(1100, 720);
        view_->page()->editor()->setPlainText(QStringLiteral("[$ToName]様\n\nいつもお世話になっております。[$FrmName]です。\n資料をお送りします。"));
    }

    template <class T>
    T* child(const char* name) const {
        return window_->findChild<T*>(QLatin1String(name));
    }

    test::TemporaryHome home_;
    std::unique_ptr<AppSession> session_;
    test::ScriptedDialogs dialogs_;
    std::unique_ptr<QWidget> window_;
    ui::SenderView* view_ = nullptr;
};

TEST_F(SenderViewTest, FieldsFollowTheSenderRules) {
    auto* host = child<QLineEdit>("smtpHost");
    auto* subject = child<QLineEdit>("subject");
    ASSERT_TRUE(host && subject);
    EXPECT_EQ(child<QLineEdit>("smtpPassword")->text(), QStringLiteral("secret"));
    host->setText(QStringLiteral("mail.example.com"));
    // Clearing the host leaves the last non-empty value in the settings, while clearing the
    // subject empties its setting.
    host->clear();
    EXPECT_EQ(session_->settings.SMTP_HostStr, QStringLiteral("mail.example.com"));
    subject->clear();
    EXPECT_TRUE(session_->settings.My_MailSubjectStr.isEmpty());
    // All four addresses are listed, with the first one checked as set in SetUp.
    EXPECT_EQ(child<QListWidget>("addressList")->count(), 4);
    EXPECT_EQ(child<QListWidget>("addressList")->item(0)->checkState(), Qt::Checked);
}

TEST_F(SenderViewTest, ScreenshotsInThemeZeroAndTheDarkTheme) {
    QTemporaryDir files;
    test::writeAll(files.filePath(QStringLiteral("見積書.pdf")), "%PDF-1.4");
    test::writeAll(files.filePath(QStringLiteral("価格表.xlsx")), "xlsx");
    view_->attachmentPane()->addFiles({files.filePath(QStringLiteral("見積書.pdf")), files.filePath(QStringLiteral("価格表.xlsx"))});
    EXPECT_EQ(child<QListWidget>("attachmentIcons")->count(), 2);
    window_->show();
    QApplication::processEvents();
    ui::applyTheme(0);
    saveShot(window_.get(), "sender-view-theme0.png");
    ui::applyTheme(2);
    QApplication::processEvents();
    saveShot(window_.get(), "sender-view-dark.png");
    // Theme 0 is restored so that later tests in the same application are not left in theme 2.
    ui::applyTheme(0);
}

TEST_F(SenderViewTest, RunEndsInTheResultListWithTheRefusedRecipient) {
    test::SmtpServerMode mode;
    mode.refused = {QStringLiteral("gone@example.com")};
    test::SmtpTestServer server(mode);
    ASSERT_TRUE(server.started());
    // The server's random port is not 25/465/587: it is a plain one, as the port table says.
    session_->settings.SMTP_PortStr = QString::number(server.port());
    window_->show();
    // Queues a single yes for the first yes/no question the run asks.
    dialogs_.yesNoAnswers = {true};
    QStringList rows;
    QString caption;
    // The result list is modal: read it, picture it and close it when it shows.
    // The watch lives as long as the test, since each look may schedule the next.
    std::function<void()> look = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            QTimer::singleShot(50, look);
            return;
        }
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("sendResults"));
        // If the table is missing, no rows are read and the comparison below fails.
        for (int r = 0; table && r < table->rowCount(); ++r)
            rows << table->item(r, 2)->text() + u' ' + table->item(r, 3)->text();
        saveShot(dialog, "send-result-list.png");
        dialog->close();
    };
    QTimer::singleShot(0, look);
    // Clicking runs the whole send; the caption is "送信中止" meanwhile.
    QTimer::singleShot(0, [&] { caption = child<QPushButton>("smtpSend")->text(); });
    // Both queued lambdas fire only once click() processes events, so they see the button and the
    // modal while the run is in progress.
    child<QPushButton>("smtpSend")->click();
    EXPECT_EQ(caption, ui::kStopRunCaption);
    EXPECT_EQ(child<QPushButton>("smtpSend")->text(), QStringLiteral("SMTP 送信"));
    EXPECT_EQ(rows, QStringList({QStringLiteral("taro@example.com 送信済み"), QStringLiteral("gone@example.com 拒否"),
                                 QStringLiteral("jiro@example.com 送信済み"), QStringLiteral("sender@example.com 送信済み")}));
    // The server receives three messages, one for each recipient that was not refused.
    EXPECT_EQ(server.received().size(), 3u);
    // The run writes exactly one $SendResult_*.csv file into the app data folder.
    EXPECT_EQ(QDir(session_->folders().MyAppDataPath).entryList({QStringLiteral("$SendResult_*.csv")}).size(), 1);
}

}  // namespace
}  // namespace korvessa
