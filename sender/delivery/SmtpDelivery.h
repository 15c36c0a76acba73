#pragma once
// Delivery straight to an SMTP server, one connection per message.
#include "sender/delivery/MessageDelivery.h"
#include "sender/delivery/SmtpServer.h"

namespace korvessa {

class SmtpDelivery : public MessageDelivery {
public:
    // The port is checked by checkReady(), so a wrong port is reported once
    // instead of failing every message.
    explicit SmtpDelivery(SmtpServer server) : server_(std::move(server)) {}

    QString checkReady() const override;
    bool sendsCopyToSender() const override { return true; }
    DeliveryOutcome deliver(const OutgoingMail& mail) override;

private:
    SmtpServer server_;
};

}  // namespace korvessa
