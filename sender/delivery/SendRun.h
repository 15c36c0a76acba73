#pragma once
// A send run: one personalised message per checked entry of the address
// list, each recipient's outcome kept, and (for SMTP) the copy to the sender.
#include "sender/delivery/MessageDelivery.h"
#include "sender/delivery/OutgoingMail.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace korvessa {
class UserDialogs;

inline const QString kRunFinishedStatus = QStringLiteral("メール送信完了");
inline const QString kRunFinishedMessage = QStringLiteral("送信完了しました");
inline const QString kStoppedDetail = QStringLiteral("中止したため送信していません");
inline const QString kNotFullAddressDetail = QStringLiteral("アドレスが正しくありません (@ とドメインが必要です)");

// What a run sends, taken once at its start so that edits made while it runs
// cannot give later recipients a different message.
struct SendRequest {
    QString templateText;
    QString subject;           // My_MailSubjectStr, not yet mapped
    QString fromName;          // Msg_FromNameStr
    QString ownAddressEntry;   // My_MailAddressStr
    QStringList entries;
    QVector<bool> checks;
    QString defaultCharset;    // for entries without ">J" or ">U"
    QVector<AttachmentFile> attachments;
};

struct RecipientOutcome {
    int position = 0;  // 1-based place in the list; 0 for the copy to the sender
    QString name;
    QString address;
    DeliveryStatus status = DeliveryStatus::NotSent;
    QString detail;
};

// Waits of a run in milliseconds; the program's own are what mail servers
// and mail programs expect, tests and benchmarks set them to zero.
struct SendWaits {
    unsigned beforeEntry = 5000;
    unsigned beforeSend = 500;
};
inline constexpr SendWaits kSmtpWaits{5000, 500};
inline constexpr SendWaits kThunderbirdWaits{4000, 0};
inline constexpr SendWaits kOutlookWaits{5000, 0};

struct Settings;
// The request of the window's run: its fields, the address list, the
// template's text and the attachments as they stand now.
SendRequest sendRequestFor(const Settings& settings, const QStringList& entries, const QVector<bool>& checks,
                           const QString& templateText, const QVector<AttachmentFile>& attachments);
// A server from the SMTP tab's fields and the password field as shown.
struct SmtpServer;
SmtpServer smtpServerFor(const Settings& settings, const QString& password);

// A full address: something, one "@", a domain; no blanks or control
// characters anywhere.
bool isFullAddress(const QString& address);

class SendRun {
public:
    SendRun(SendRequest request, MessageDelivery& delivery, UserDialogs& dialogs, SendWaits waits);

    // Runs to the end or to a stop. Before the first message it checks what
    // would fail every message (the delivery's readiness, the template, the
    // own address, the attachments) and shows that once; then nothing is
    // sent and there is no result.
    std::optional<std::vector<RecipientOutcome>> run();
    // Ends the run after the message in progress; the rest are listed as not sent.
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    // Called after each recipient's outcome (the window fills its list, the
    // command-line tool prints a line).
    std::function<void(const RecipientOutcome&)> onOutcome;

private:
    RecipientOutcome sendTo(int position, const QString& entryText, bool isCopy);
    void record(std::vector<RecipientOutcome>& outcomes, RecipientOutcome outcome);
    QString checkAttachments() const;

    SendRequest request_;
    MessageDelivery& delivery_;
    UserDialogs& dialogs_;
    SendWaits waits_;
    QString ownAddress_;
    bool stopRequested_ = false;
};

// How many recipients did not get their message.
int countNotDelivered(const std::vector<RecipientOutcome>& outcomes);
// The closing message: the plain "送信完了しました" only when every
// recipient got the message; otherwise how many did not, and where the log is.
QString closingMessage(const std::vector<RecipientOutcome>& outcomes, const QString& logPath);

}  // namespace korvessa
