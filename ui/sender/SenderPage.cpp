/*
 * Builds the sender page: a tab widget with the mailer and SMTP tabs beside a template editor,
 * split horizontally. Field edits write straight into the shared Settings fields, so Settings
 * always holds what is on screen. The two send buttons only forward to the mailerSendRequested and
 * smtpSendRequested signals. The owner reads password() and activeTab() when it handles them.
 * Template editing runs through TemplateCommands over the editor's document.
 */
#include "ui/sender/SenderPage.h"

#include "app/AppFolders.h"
#include "app/SideFiles.h"
#include "app/Settings.h"
#include "app/UserDialogs.h"
#include "sender/PassCode.h"
#include "sender/SenderFields.h"
#include "sender/SenderLayout.h"
#include "sender/SmtpPasswordFile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvessa::ui {
namespace {

// Sets the object name so each field can be found by name.
QLineEdit* field(const QString& text, const char* name) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

}  // namespace

// Any Mail_Tabindx other than 1 opens the mailer tab. applyMailerChoice must run after
// buildMailerTab, because it uses account_ and accountLabel_. It passes false, so no messages
// appear at start.
SenderPage::SenderPage(Settings& settings, const AppFolders& folders, const QByteArray& templateRtf,
                       const QByteArray& passCode, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), settings_(settings), folders_(folders), dialogs_(dialogs), passCode_(passCode) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("senderTabs"));
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->addTab(buildMailerTab(), QStringLiteral("メーラー送信"));
    tabs_->addTab(buildSmtpTab(), QStringLiteral("ダイレクト送信"));
    tabs_->setCurrentIndex(settings_.Mail_Tabindx == 1 ? 1 : 0);
    split->addWidget(tabs_);
    split->addWidget(buildTemplate(templateRtf));
    // The template side gets any extra width.
    split->setStretchFactor(1, 1);
    layout->addWidget(split);
    applyMailerChoice(settings_.MailerIndx, false);
}

QWidget* SenderPage::buildMailerTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("【メーラー送信】")));
    accountLabel_ = new QLabel(QStringLiteral("Exchanger Account Name:"));
    account_ = field(settings_.ExchangerAccountStr, "exchangerAccount");
    layout->addWidget(accountLabel_);
    layout->addWidget(account_);
    auto* group = new QGroupBox(QStringLiteral("送信メーラー"));
    auto* choices = new QVBoxLayout(group);
    mailer_ = new QButtonGroup(this);
    const QStringList captions{QStringLiteral("Outolook365"), QStringLiteral("Thunderbird")};
    // Button ids equal their positions, 0 and 1, which are the values stored in MailerIndx.
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i]);
        mailer_->addButton(radio, i);
        choices->addWidget(radio);
    }
    // Any MailerIndx other than 1 checks the first choice.
    if (QAbstractButton* chosen = mailer_->button(settings_.MailerIndx == 1 ? 1 : 0)) chosen->setChecked(true);
    layout->addWidget(group);
    mailerSend_ = new QPushButton(QStringLiteral("メーラーから送信 "));
    mailerSend_->setObjectName(QStringLiteral("mailerSend"));
    layout->addWidget(mailerSend_);
    layout->addStretch(1);

    // idClicked comes only from user clicks. The choice is stored, then applied with its messages
    // shown.
    connect(mailer_, &QButtonGroup::idClicked, this, [this](int id) {
        settings_.MailerIndx = id;
        applyMailerChoice(id, true);
    });
    // accountFieldChanged picks the mailer index from the settings and the new text. setChecked
    // does not emit idClicked, so the choice is applied here directly, without messages.
    connect(account_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const int chosen = accountFieldChanged(settings_, text);
        if (QAbstractButton* b = mailer_->button(chosen); b && !b->isChecked()) {
            b->setChecked(true);
            applyMailerChoice(chosen, false);
        }
    });
    connect(mailerSend_, &QPushButton::clicked, this, &SenderPage::mailerSendRequested);
    return tab;
}

QWidget* SenderPage::buildSmtpTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("【SMTP送信】")));
    auto* form = new QFormLayout;
    QLineEdit* host = field(settings_.SMTP_HostStr, "smtpHost");
    QLineEdit* port = field(settings_.SMTP_PortStr, "smtpPort");
    QLineEdit* user = field(settings_.SMTP_UserStr, "smtpUser");
    form->addRow(QStringLiteral("SMTP Host :"), host);
    form->addRow(QStringLiteral("SMTP Port :"), port);
    form->addRow(QStringLiteral("User Account :"), user);
    // The field starts with the decrypted pass code and is masked.
    password_ = field(Decrypt_PassCode(passCode_), "smtpPassword");
    password_->setEchoMode(QLineEdit::Password);
    auto* show = new QPushButton(QStringLiteral("表示"));
    show->setCheckable(true);
    auto* save = new QPushButton(QStringLiteral("保存"));
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(show);
    passwordRow->addWidget(save);
    form->addRow(QStringLiteral("Password："), passwordRow);
    auto* encoding = new QComboBox;
    encoding->addItems({QStringLiteral("iso 2022 jp"), QStringLiteral("utf 8")});
    // Any Mail_Encode other than 1 selects the first encoding; changes store the index directly.
    encoding->setCurrentIndex(settings_.Mail_Encode == 1 ? 1 : 0);
    form->addRow(QStringLiteral("Encoding"), encoding);
    layout->addLayout(form);
    smtpSend_ = new QPushButton(QStringLiteral("SMTP 送信"));
    smtpSend_->setObjectName(QStringLiteral("smtpSend"));
    layout->addWidget(smtpSend_);
    layout->addStretch(1);

    // Host, port and user go through takeOverUnlessBlank rather than plain assignment.
    connect(host, &QLineEdit::textChanged, this, [this](const QString& t) { takeOverUnlessBlank(settings_.SMTP_HostStr, t); });
    connect(port, &QLineEdit::textChanged, this, [this](const QString& t) { takeOverUnlessBlank(settings_.SMTP_PortStr, t); });
    connect(user, &QLineEdit::textChanged, this, [this](const QString& t) { takeOverUnlessBlank(settings_.SMTP_UserStr, t); });
    connect(encoding, &QComboBox::currentIndexChanged, this, [this](int i) { settings_.Mail_Encode = i; });
    connect(show, &QPushButton::toggled, this, [this, show](bool shown) {
        password_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        show->setText(shown ? QStringLiteral("隠す") : QStringLiteral("表示"));
    });
    // The password is written only to the SmtpPassCode side file when "保存" is clicked, never into
    // settings_. The button is off while saving.
    connect(save, &QPushButton::clicked, this, [this, save] {
        save->setEnabled(false);
        saveSmtpPassword(folders_.sideFile(sidefile::SmtpPassCode), password_->text(), dialogs_);
        save->setEnabled(true);
    });
    connect(smtpSend_, &QPushButton::clicked, this, &SenderPage::smtpSendRequested);
    return tab;
}

QWidget* SenderPage::buildTemplate(const QByteArray& templateRtf) {
    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(2, 2, 2, 2);
    templateHeader_ = new QWidget;
    auto* form = new QFormLayout(templateHeader_);
    form->setContentsMargins(0, 0, 0, 0);
    QLineEdit* name = field(settings_.Msg_FromNameStr, "fromName");
    QLineEdit* address = field(settings_.My_MailAddressStr, "ownAddress");
    QLineEdit* subject = field(settings_.My_MailSubjectStr, "subject");
    form->addRow(QStringLiteral("送信者名 :"), name);
    form->addRow(QStringLiteral("送信元アドレス："), address);
    form->addRow(QStringLiteral("件名："), subject);
    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(new QLabel(QStringLiteral("メッセージ：")));
    messageRow->addStretch(1);
    editor_ = new QTextEdit;
    editor_->setObjectName(QStringLiteral("templateEditor"));
    editor_->setAcceptRichText(true);
    // The editor is filled from templateRtf before TemplateCommands is created over the same
    // document.
    loadTemplateFromSession(*editor_->document(), templateRtf);
    template_ = std::make_unique<TemplateCommands>(*editor_->document(), settings_.LData_Path, folders_, dialogs_);
    // Caption and command pairs. Their order sets the indices of templateCommands_ and of
    // templateShown_.
    const std::array<std::pair<QString, void (TemplateCommands::*)()>, 3> commands{
        {{QStringLiteral("読込"), &TemplateCommands::loadFromFile},
         {QStringLiteral("保存"), &TemplateCommands::saveToFile},
         {QStringLiteral("クリア"), &TemplateCommands::clear}}};
    for (size_t i = 0; i < commands.size(); ++i) {
        templateCommands_[i] = new QPushButton(commands[i].first);
        messageRow->addWidget(templateCommands_[i]);
        connect(templateCommands_[i], &QPushButton::clicked, this,
                [this, command = commands[i].second] { (template_.get()->*command)(); });
    }
    // Kept out of templateCommands_, so width never hides it.
    auto* edit = new QPushButton(QStringLiteral("規定のアプリで編集"));
    messageRow->addWidget(edit);
    connect(edit, &QPushButton::clicked, this, [this] { template_->editInAssociatedProgram(); });
    form->addRow(messageRow);
    templateHeader_->installEventFilter(this);
    layout->addWidget(templateHeader_);
    layout->addWidget(editor_, 1);

    // Address and subject are copied as typed, blanks included; the sender name goes through
    // takeOverUnlessBlank.
    connect(address, &QLineEdit::textChanged, this, [this](const QString& t) { settings_.My_MailAddressStr = t; });
    connect(subject, &QLineEdit::textChanged, this, [this](const QString& t) { settings_.My_MailSubjectStr = t; });
    connect(name, &QLineEdit::textChanged, this, [this](const QString& t) { takeOverUnlessBlank(settings_.Msg_FromNameStr, t); });
    return side;
}

// mailerChosen decides from the index, the own address and the account text. Its messages are
// shown only when tellUser is set.
void SenderPage::applyMailerChoice(int index, bool tellUser) {
    const MailerChoice choice = mailerChosen(index, settings_.My_MailAddressStr, account_->text());
    accountLabel_->setEnabled(choice.accountEnabled);
    account_->setEnabled(choice.accountEnabled);
    if (tellUser)
        for (const QString& message : choice.messages) dialogs_.showMessage(message);
}

void SenderPage::applyTemplateHeaderWidth(int width) {
    // The previous templateShown_ is passed in and replaced, so each result may depend on what is
    // currently visible.
    templateShown_ = templateCommandsShown(width, logicalDpiX() / 96.0, templateShown_);
    for (size_t i = 0; i < templateCommands_.size(); ++i) templateCommands_[i]->setVisible(templateShown_[i]);
}

bool SenderPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == templateHeader_ && event->type() == QEvent::Resize)
        applyTemplateHeaderWidth(static_cast<QResizeEvent*>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

// Returns the field's current text, whether or not it was saved.
QString SenderPage::password() const {
    return password_->text();
}

// Index 0 is the mailer tab and 1 the SMTP tab, in the order they were added.
int SenderPage::activeTab() const {
    return tabs_->currentIndex();
}

}  // namespace korvessa::ui
