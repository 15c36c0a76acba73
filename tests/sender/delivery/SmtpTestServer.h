#pragma once
// A real SMTP server for one test (Debian's aiosmtpd under /usr/bin/python3)
// on 127.0.0.1 and a port chosen when it starts. Its certificates come from
// a test CA made once per test process.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace korvessa::test {

struct SmtpServerMode {
    bool startTls = false;          // offers STARTTLS
    bool implicitTls = false;       // TLS from the first byte
    QString certificate = QStringLiteral("server");  // "server" (localhost) or "elsewhere"
    QString user, password;         // AUTH offered when set
    bool noLogin = false;           // AUTH without the LOGIN mechanism
    QStringList refused;            // recipients answered with 550
};

struct ReceivedMail {
    QByteArray bytes;
    QString mailFrom;
    QStringList recipients;
};

class SmtpTestServer {
public:
    explicit SmtpTestServer(const SmtpServerMode& mode = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // In the order the server accepted them.
    std::vector<ReceivedMail> received() const;

    // The CA that signed the server's certificates, and one that did not.
    static QString caFile();
    static QString otherCaFile();

private:
    QTemporaryDir out_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace korvessa::test
