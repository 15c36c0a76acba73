/*
 * Builds the sender view's two surfaces: a splitter holding the address list and attachment panes,
 * and the SenderPage. It also runs sends from the page's two commands. A click reaches runSmtp or
 * runMailer. Each first lets a running send be stopped, then takes a fresh SendRequest, asks for
 * confirmation and passes the request with a delivery object to execute. execute drives one
 * SendRun at a time and records it in running_ so the same command can stop it, then logs the
 * outcomes and shows them. storeIntoSession copies the editor's template and the active tab back
 * into the session for the close.
 */
#include "ui/sender/SenderView.h"

#include "app/AppSession.h"
#include "app/UserDialogs.h"
#include "sender/RichTextDocument.h"
#include "sender/SenderFields.h"
#include "sender/TemplateCommands.h"
#include "sender/delivery/MailerDelivery.h"
#include "sender/delivery/SendConfirmation.h"
#include "sender/delivery/SendResultLog.h"
#include "sender/delivery/SendRun.h"
#include "sender/delivery/SmtpDelivery.h"
#include "ui/sender/AddressListPane.h"
#include "ui/sender/AttachmentPane.h"
#include "ui/sender/SendResultDialog.h"
#include "ui/sender/SenderPage.h"

#include <QDateTime>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>

namespace korvessa::ui {

SenderView::SenderView(AppSession& session, UserDialogs& dialogs, QWidget* window)
    : QObject(window),
      session_(session),
      dialogs_(dialogs),
      window_(window),
      addressList_(session.sideFiles.addressList, session.sideFiles.addressChecks) {
    // Stretch factors 3 and 2 share extra width three fifths to the address list and two fifths to
    // the attachments; with 500 spare pixels that is 300 and 200.
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("senderPanel"));
    Settings& s = session.settings;
    addresses_ = new AddressListPane(addressList_, s.My_MailAddressStr, s.LData_Path, session.folders(), dialogs);
    attachments_ = new AttachmentPane(attachmentList_, s.LData_Path, dialogs);
    split->addWidget(addresses_);
    split->addWidget(attachments_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    panel_ = split;
    page_ = new SenderPage(s, session.folders(), session.sideFiles.mailBodyRtf, session.sideFiles.smtpPassCode, dialogs);
    connect(page_, &SenderPage::smtpSendRequested, this, &SenderView::runSmtp);
    connect(page_, &SenderPage::mailerSendRequested, this, &SenderView::runMailer);
    // The view starts hidden, so the attachment pane refuses drops until the caller shows the
    // view.
    setShown(false);
}

SenderView::~SenderView() = default;

void SenderView::setShown(bool shown) {
    attachments_->setDropsEnabled(shown);
}

void SenderView::storeIntoSession() {
    session_.sideFiles.mailBodyRtf = templateForSession(*page_->editor()->document());
    session_.settings.Mail_Tabindx = page_->activeTab();
}

bool SenderView::stopRunning() {
    if (!running_) return false;
    running_->requestStop();
    return true;
}

// This is rebuilt on every click, so the addresses, checks, body and attachments as they stand at
// the click are what gets sent; the body goes as plain text.
SendRequest SenderView::currentRequest() const {
    return sendRequestFor(session_.settings, addressList_.entries(), session_.sideFiles.addressChecks,
                          richTextOf(*page_->editor()->document()).plainText(), attachmentList_.files());
}

void SenderView::runSmtp() {
    // A click while a run is going on only asks that run to stop and starts nothing new.
    if (stopRunning()) return;
    const SendRequest request = currentRequest();
    if (!confirmSmtpRun(request, dialogs_)) return;
    SmtpDelivery delivery(smtpServerFor(session_.settings, page_->password()));
    execute(request, delivery, waits.smtp, page_->smtpSendButton());
}

void SenderView::runMailer() {
    if (stopRunning()) return;
    const SendRequest request = currentRequest();
    const Settings& s = session_.settings;
    // Any MailerIndx value other than kMailerThunderbird takes the else branch's delivery.
    if (s.MailerIndx == kMailerThunderbird) {
        ThunderbirdDelivery delivery(s.parameters.value(QStringLiteral("ThdrPath")), session_.folders().workFolder(),
                                     dialogs_);
        if (confirmMailerRun(request, delivery, dialogs_))
            execute(request, delivery, waits.thunderbird, page_->mailerSendButton());
    } else {
        OutlookDelivery delivery(dialogs_);
        if (confirmMailerRun(request, delivery, dialogs_))
            execute(request, delivery, waits.outlook, page_->mailerSendButton());
    }
}

void SenderView::execute(const SendRequest& request, MessageDelivery& delivery, const SendWaits& pauses,
                         QPushButton* command) {
    SendRun run(request, delivery, dialogs_, pauses);
    const QString caption = command->text();
    // The other path's command is disabled for the run, so the only live command is the one whose
    // caption now reads as the stop.
    QPushButton* other = command == page_->smtpSendButton() ? page_->mailerSendButton() : page_->smtpSendButton();
    other->setEnabled(false);
    command->setText(kStopRunCaption);
    // running_ points at the local SendRun, so it is cleared right after run() returns, before run
    // goes out of scope.
    running_ = &run;
    const QDateTime started = QDateTime::currentDateTime();
    const auto outcomes = run.run();
    running_ = nullptr;
    command->setText(caption);
    other->setEnabled(true);
    // With no outcomes, nothing is logged and no result dialog opens.
    if (!outcomes) return;
    const SendRunReport report = finishSendRun(*outcomes, session_.folders().MyAppDataPath, started);
    SendResultDialog(*outcomes, report.message, window_).exec();
}

}  // namespace korvessa::ui
