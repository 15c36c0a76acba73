#pragma once
// The bytes of one outgoing message, built with GMime and written with CRLF
// line ends as SMTP carries them.
#include "sender/delivery/OutgoingMail.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvessa {

inline const QString kMultipartPreamble = QStringLiteral("This is a multi-part message in MIME format");

struct BuiltMessage {
    std::optional<QByteArray> bytes;
    QString error;  // why there are no bytes: an attachment that cannot be read
};

// Without attachments a single text/plain part in Base64; with attachments
// multipart/mixed, the text quoted-printable and each file Base64 as
// application/octet-stream. Every attachment must be readable: a message is
// never sent without a file the user attached.
BuiltMessage buildMessage(const OutgoingMail& mail);

}  // namespace korvessa
