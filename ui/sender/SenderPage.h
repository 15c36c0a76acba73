#pragma once
// The "Mail 送信" page: the two delivery tabs ("メーラー送信", "ダイレクト送信")
// on the left, the template header and editor on the right. The fields
// write straight into the session's settings under the sender's rules.
#include "sender/TemplateCommands.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace korvessa {
struct AppFolders;
struct Settings;
class UserDialogs;
}

namespace korvessa::ui {

class SenderPage : public QWidget {
    Q_OBJECT
public:
    SenderPage(Settings& settings, const AppFolders& folders, const QByteArray& templateRtf,
               const QByteArray& passCode, UserDialogs& dialogs, QWidget* parent = nullptr);

    QTextEdit* editor() const { return editor_; }
    QPushButton* smtpSendButton() const { return smtpSend_; }
    QPushButton* mailerSendButton() const { return mailerSend_; }
    // The password as shown: what SMTP sends, saved or not.
    QString password() const;
    // Active tab, written back at close.
    int activeTab() const;

Q_SIGNALS:
    void smtpSendRequested();
    void mailerSendRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildMailerTab();
    QWidget* buildSmtpTab();
    QWidget* buildTemplate(const QByteArray& templateRtf);
    void applyMailerChoice(int index, bool tellUser);
    void applyTemplateHeaderWidth(int width);

    Settings& settings_;
    const AppFolders& folders_;
    UserDialogs& dialogs_;
    QTabWidget* tabs_ = nullptr;
    QLabel* accountLabel_ = nullptr;
    QLineEdit* account_ = nullptr;
    QButtonGroup* mailer_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* smtpSend_ = nullptr;
    QPushButton* mailerSend_ = nullptr;
    QWidget* templateHeader_ = nullptr;
    std::array<QPushButton*, 3> templateCommands_{};  // "読込", "保存", "クリア"
    std::array<bool, 3> templateShown_{true, true, true};
    QTextEdit* editor_ = nullptr;
    std::unique_ptr<TemplateCommands> template_;
    const QByteArray passCode_;
};

}  // namespace korvessa::ui
