#pragma once
// The sender view's widgets over the session: the upper panel (address list
// and attachments), the "Mail 送信" page, and the two send commands. While a
// run goes on its command reads "送信中止" and stops the run after the
// message in progress.
#include "sender/AddressList.h"
#include "sender/delivery/SendAttachments.h"
#include "sender/delivery/SendRun.h"

#include <QObject>

class QPushButton;
class QWidget;

namespace korvessa {
class AppSession;
class MessageDelivery;
class UserDialogs;
}

namespace korvessa::ui {
class AddressListPane;
class AttachmentPane;
class SenderPage;

inline const QString kStopRunCaption = QStringLiteral("送信中止");

class SenderView : public QObject {
    Q_OBJECT
public:
    SenderView(AppSession& session, UserDialogs& dialogs, QWidget* window);
    ~SenderView() override;

    QWidget* panel() const { return panel_; }
    SenderPage* page() const { return page_; }
    AttachmentPane* attachmentPane() const { return attachments_; }
    // Files dropped on the attachment panel are taken only while the view shows.
    void setShown(bool shown);
    // The template and the active tab back into the session, for the close.
    void storeIntoSession();

    void runSmtp();
    void runMailer();

    // The pauses of each path; tests set them to zero.
    struct Waits {
        SendWaits smtp = kSmtpWaits;
        SendWaits thunderbird = kThunderbirdWaits;
        SendWaits outlook = kOutlookWaits;
    } waits;

private:
    // While a run goes on, its command stops it; true when it did.
    bool stopRunning();
    SendRequest currentRequest() const;
    void execute(const SendRequest& request, MessageDelivery& delivery, const SendWaits& pauses, QPushButton* command);

    AppSession& session_;
    UserDialogs& dialogs_;
    QWidget* window_;
    AddressList addressList_;
    SendAttachments attachmentList_;
    QWidget* panel_;
    AddressListPane* addresses_;
    AttachmentPane* attachments_;
    SenderPage* page_;
    SendRun* running_ = nullptr;
};

}  // namespace korvessa::ui
