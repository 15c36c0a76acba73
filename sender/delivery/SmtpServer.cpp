#include "sender/delivery/SmtpServer.h"

namespace korvessa {

// Any port other than 25, 465 and 587 gets no TLS; for example, 2525 gives None.
TlsMode tlsModeForPort(int port) {
    switch (port) {
    case 25: return TlsMode::StartTlsRequired;
    case 465: return TlsMode::Implicit;
    case 587: return TlsMode::StartTlsIfOffered;
    default: return TlsMode::None;
    }
}

std::optional<int> parsePort(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const int port = trimmed.toInt(&ok);
    if (!ok || port < 1 || port > 65535) return std::nullopt;
    return port;
}

}  // namespace korvessa
