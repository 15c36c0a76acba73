#pragma once
// Where and how messages go out over SMTP. The port also chooses the TLS
// mode: 25 requires STARTTLS, 465 speaks TLS from the first byte, 587 uses
// STARTTLS when the server offers it, any other port has no TLS.
#include <QString>
#include <optional>

namespace korvessa {

enum class TlsMode { None, StartTlsRequired, StartTlsIfOffered, Implicit };

TlsMode tlsModeForPort(int port);

// A decimal port from 1 to 65535; blanks around it allowed.
std::optional<int> parsePort(const QString& text);
inline const QString kBadPortMessage = QStringLiteral("SMTP Port の値 \"%1\" は 1 から 65535 の数字ではありません。送信しませんでした");

struct SmtpServer {
    QString host;
    QString portText = QStringLiteral("25");  // SMTP_PortStr as typed
    QString user;      // empty: no authentication
    QString password;
    QString caFile;    // a company's own CA, trusted besides the system's store
    // Empty: the port's mode. A test server on a free port names the mode of
    // the well-known port it stands for.
    std::optional<TlsMode> tlsMode;

    int port() const { return parsePort(portText).value_or(0); }
    TlsMode tls() const { return tlsMode.value_or(tlsModeForPort(port())); }
};

}  // namespace korvessa
