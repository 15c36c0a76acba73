/*
 * Runs a send over a MessageDelivery. sendRequestFor copies the window's settings into a
 * SendRequest. SendRun::run first checks for problems that would fail every message, then goes
 * through the checked entries in list order, merges each one into a personalised OutgoingMail and
 * passes it to the delivery. Each outcome goes through record, which stores it and calls
 * onOutcome. Once requestStop has set the flag, the remaining entries are recorded as not sent,
 * and countNotDelivered and closingMessage summarise the outcomes afterwards.
 */
#include "sender/delivery/SendRun.h"

#include "app/Delay.h"
#include "app/Settings.h"
#include "app/UserDialogs.h"
#include "sender/AddressEntry.h"
#include "sender/JisMapping.h"
#include "sender/MailMerge.h"
#include "sender/PersonaliseBody.h"
#include "sender/TextTrim.h"
#include "sender/delivery/SmtpServer.h"

#include <QFileInfo>

namespace korvessa {

// The braced values follow SendRequest's field order, and charsetForChoice turns the encoding
// setting into the default charset.
SendRequest sendRequestFor(const Settings& settings, const QStringList& entries, const QVector<bool>& checks,
                           const QString& templateText, const QVector<AttachmentFile>& attachments) {
    return {templateText,     settings.My_MailSubjectStr,             settings.Msg_FromNameStr,
            settings.My_MailAddressStr, entries, checks, charsetForChoice(settings.Mail_Encode), attachments};
}

// Host, user and CA file are trimmed, but the port text is kept as typed so that kBadPortMessage
// can quote it.
SmtpServer smtpServerFor(const Settings& settings, const QString& password) {
    SmtpServer server;
    server.host = settings.SMTP_HostStr.trimmed();
    server.portText = settings.SMTP_PortStr;
    server.user = settings.SMTP_UserStr.trimmed();
    server.password = password;
    server.caFile = settings.SMTP_CAFileStr.trimmed();
    return server;
}

bool isFullAddress(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1) return false;
    for (const QChar c : address)
        if (c.unicode() <= 32 || c.unicode() == 127 || QStringLiteral("<>,;\"()[]\\").contains(c)) return false;
    const QString domain = address.mid(at + 1);
    return !domain.startsWith(u'.') && !domain.endsWith(u'.') && !domain.contains(QStringLiteral(".."));
}

SendRun::SendRun(SendRequest request, MessageDelivery& delivery, UserDialogs& dialogs, SendWaits waits)
    : request_(std::move(request)), delivery_(delivery), dialogs_(dialogs), waits_(waits) {}

QString SendRun::checkAttachments() const {
    for (const AttachmentFile& file : request_.attachments) {
        const QFileInfo info(file.path);
        if (!info.isFile() || !info.isReadable())
            return QStringLiteral("添付ファイルを読めません: %1\r\n送信しませんでした").arg(file.path);
    }
    return {};
}

std::optional<std::vector<RecipientOutcome>> SendRun::run() {
    // The own address is worked out once and then used both as the sender of every message and to
    // find out whether the sender is among the checked entries.
    ownAddress_ = ownAddressOf(request_.ownAddressEntry);
    // What would fail every message is said once, before anything is sent.
    QString problem = delivery_.checkReady();
    if (problem.isEmpty() && isTemplateEmpty(request_.templateText)) problem = kEmptyTemplateMessage;
    if (problem.isEmpty() && !isFullAddress(ownAddress_))
        problem = QStringLiteral("送信元アドレスが正しくありません: %1").arg(ownAddress_);
    if (problem.isEmpty()) problem = checkAttachments();
    if (!problem.isEmpty()) {
        dialogs_.showMessage(problem);
        return std::nullopt;
    }

    std::vector<RecipientOutcome> outcomes;
    const int n = static_cast<int>(request_.entries.size());
    bool ownAddressChecked = false;
    for (int i = 0; i < n; ++i) {
        // If the check list is shorter than the entry list, the entries without a check count as
        // unchecked.
        if (i >= request_.checks.size() || !request_.checks[i]) continue;
        const QString& entry = request_.entries[i];
        // The match is a case-insensitive substring test, so any checked entry that contains the
        // own address stops the separate copy to the sender later.
        if (entry.contains(ownAddress_, Qt::CaseInsensitive)) ownAddressChecked = true;
        const AddressEntry parsed = ParseAddressEntry(trimLowCodes(entry));
        // The status line and the wait happen only when no stop is pending, and the flag is tested
        // again afterwards because a stop can be requested during the wait.
        if (!stopRequested_) {
            dialogs_.setStatusText(QStringLiteral("メール送信中(%1/%2) TO:%3")
                                       .arg(i + 1)
                                       .arg(n)
                                       .arg(parsed.displayName.isEmpty() ? parsed.address : parsed.displayName));
            Delay(waits_.beforeEntry);
        }
        if (stopRequested_) {
            // Stopped entries still appear in the outcomes with their parsed name and address, so
            // the log shows whom to send to again.
            record(outcomes, {i + 1, parsed.displayName, parsed.address, DeliveryStatus::NotSent, kStoppedDetail});
            continue;
        }
        // The position is the 1-based index in the whole list, unchecked entries included, so the
        // numbers match the list's rows.
        record(outcomes, sendTo(i + 1, entry, false));
    }
    // The copy goes out only for deliveries that send one and only when no checked entry held the
    // own address; a stop records it as not sent.
    if (delivery_.sendsCopyToSender() && !ownAddressChecked) {
        if (stopRequested_)
            record(outcomes, {0, request_.fromName, ownAddress_, DeliveryStatus::NotSent, kStoppedDetail});
        else
            record(outcomes, sendTo(0, ownAddress_, true));
    }
    dialogs_.setStatusText(kRunFinishedStatus);
    return outcomes;
}

RecipientOutcome SendRun::sendTo(int position, const QString& entryText, bool isCopy) {
    MergedMessage merged;
    // The copy is personalised with the sender's own name and address in both the recipient's and
    // the sender's places, and it uses the default charset.
    if (isCopy) {
        merged.address = ownAddress_;
        merged.name = request_.fromName;
        merged.charset = request_.defaultCharset;
        merged.body = MapForJis(PersonaliseBody(request_.templateText, request_.fromName, ownAddress_,
                                                request_.fromName, ownAddress_));
    } else {
        merged = mergeMessage(entryText, request_.templateText, request_.fromName, ownAddress_, request_.defaultCharset);
    }
    RecipientOutcome outcome{position, merged.name, merged.address, DeliveryStatus::NotSent, QString()};
    // An address that fails isFullAddress never reaches the delivery; the outcome stays NotSent
    // with a detail that explains why.
    if (!isFullAddress(merged.address)) {
        outcome.detail = kNotFullAddressDetail;
        return outcome;
    }
    OutgoingMail mail{request_.fromName, ownAddress_, merged.name, merged.address,
                      MapForJis(request_.subject), merged.body, merged.charset, {}};
    for (const AttachmentFile& file : request_.attachments) mail.attachments.append({MapForJis(file.name), file.path});
    // The beforeSend wait comes before every delivery, the copy included, while the beforeEntry
    // wait comes only before list entries.
    Delay(waits_.beforeSend);
    const DeliveryOutcome delivered = delivery_.deliver(mail);
    outcome.status = delivered.status;
    outcome.detail = delivered.detail;
    return outcome;
}

void SendRun::record(std::vector<RecipientOutcome>& outcomes, RecipientOutcome outcome) {
    outcomes.push_back(std::move(outcome));
    // onOutcome receives the element already stored in the vector, not the argument.
    if (onOutcome) onOutcome(outcomes.back());
}

int countNotDelivered(const std::vector<RecipientOutcome>& outcomes) {
    // Both Refused and NotSent count as not delivered.
    return static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(),
                                          [](const RecipientOutcome& o) { return o.status != DeliveryStatus::Sent; }));
}

QString closingMessage(const std::vector<RecipientOutcome>& outcomes, const QString& logPath) {
    const int failed = countNotDelivered(outcomes);
    // For example, 10 outcomes of which 2 are not Sent give a message that fills in 10, then 2,
    // then the log's path.
    if (failed == 0) return kRunFinishedMessage;
    return QStringLiteral("%1 件中 %2 件の宛先に送信できませんでした。\r\n結果一覧と送信記録で宛先を確認してください:\r\n%3")
        .arg(outcomes.size())
        .arg(failed)
        .arg(logPath);
}

}  // namespace korvessa
