#pragma once
// One message over one SMTP connection through libcurl: connect, TLS as the
// port says, AUTH LOGIN when a user is set, one sender, one recipient.
#include "sender/delivery/SmtpServer.h"

#include <QByteArray>
#include <QString>

namespace korvessa {

struct SmtpResult {
    enum class Status { Sent, Refused, Failed };
    Status status = Status::Failed;
    QString detail;  // the server's reply or the failure's reason
};

// The window's events are handled while the conversation runs, so the run's
// stop command stays usable.
SmtpResult sendOverSmtp(const SmtpServer& server, const QString& from, const QString& to, const QByteArray& message);

}  // namespace korvessa
