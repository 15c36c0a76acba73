/*
 * Connects the SMTP session to MessageDelivery: checkReady rejects a bad port or a blank host
 * before a run starts, and deliver builds the message bytes and maps the session's three results
 * onto delivery statuses.
 */
#include "sender/delivery/SmtpDelivery.h"

#include "sender/delivery/MessageBuilder.h"
#include "sender/delivery/SmtpSession.h"

namespace korvessa {

QString SmtpDelivery::checkReady() const {
    if (!parsePort(server_.portText)) return kBadPortMessage.arg(server_.portText);
    if (server_.host.trimmed().isEmpty()) return QStringLiteral("SMTP Host が設定されていません。送信しませんでした");
    return {};
}

DeliveryOutcome SmtpDelivery::deliver(const OutgoingMail& mail) {
    const BuiltMessage built = buildMessage(mail);
    // A build failure is reported as not sent, with the builder's error, and no connection is
    // made.
    if (!built.bytes) return {DeliveryStatus::NotSent, built.error};
    const SmtpResult result = sendOverSmtp(server_, mail.fromAddress, mail.toAddress, *built.bytes);
    switch (result.status) {
    case SmtpResult::Status::Sent: return {DeliveryStatus::Sent, result.detail};
    case SmtpResult::Status::Refused: return {DeliveryStatus::Refused, result.detail};
    // Failed, such as a connection or TLS failure, maps to NotSent, while a server refusal stays
    // Refused.
    case SmtpResult::Status::Failed: break;
    }
    return {DeliveryStatus::NotSent, result.detail};
}

}  // namespace korvessa
