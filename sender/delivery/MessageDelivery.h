#pragma once
// A way of handing one personalised message on: SMTP, a mail program, or
// files for a dry run. The send run drives any of them the same way.
#include "sender/delivery/OutgoingMail.h"

#include <QString>

namespace korvessa {

enum class DeliveryStatus { Sent, Refused, NotSent };

struct DeliveryOutcome {
    DeliveryStatus status = DeliveryStatus::NotSent;
    QString detail;
};

class MessageDelivery {
public:
    virtual ~MessageDelivery() = default;
    // Why no message can go out at all (a wrong port, no mail program), or
    // empty when the run may start. Checked once, before the first message.
    virtual QString checkReady() const = 0;
    // Whether the run ends with a copy to the sender's own address.
    virtual bool sendsCopyToSender() const = 0;
    virtual DeliveryOutcome deliver(const OutgoingMail& mail) = 0;
};

}  // namespace korvessa
