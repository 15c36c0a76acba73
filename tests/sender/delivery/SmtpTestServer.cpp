/*
 * Runs a Python SMTP script as a child process for each test server, turns the server mode into
 * command-line flags, and reads the chosen port from the script's first output line. Certificates
 * are made once per process by the same script, into a temporary folder shared by all servers. The
 * server writes each accepted message as a .eml file with a matching .env envelope file into the
 * server's own temporary folder, which received() reads back. The destructor closes the child's
 * input and waits, killing the child if it has not ended.
 */
#include "tests/sender/delivery/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace korvessa::test {
namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

QString script() {
    return QStringLiteral(KORVESSA_SOURCE_DIR "/tests/sender/delivery/smtp_test_server.py");
}

// Built on first use and never deleted, so the folder outlives every server in the process. A
// failed generation is recorded as a test failure, but the folder is still returned.
const QTemporaryDir& certificateFolder() {
    static const QTemporaryDir* folder = [] {
        auto* dir = new QTemporaryDir;
        QProcess make;
        make.start(kPython, {script(), QStringLiteral("certs"), dir->path()});
        make.waitForFinished(60000);
        EXPECT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
        return dir;
    }();
    return *folder;
}

QString certificatePath(const QString& name, const char* suffix) {
    return certificateFolder().filePath(name + QLatin1String(suffix));
}

// An unreadable or missing file gives empty bytes.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QString SmtpTestServer::caFile() {
    return certificatePath(QStringLiteral("ca"), ".crt");
}

QString SmtpTestServer::otherCaFile() {
    return certificatePath(QStringLiteral("other-ca"), ".crt");
}

SmtpTestServer::SmtpTestServer(const SmtpServerMode& mode) {
    QStringList args{script(), QStringLiteral("serve"), QStringLiteral("--out"), out_.path()};
    const QStringList chain{certificatePath(mode.certificate, ".crt"), certificatePath(mode.certificate, ".key")};
    if (mode.startTls) args << QStringLiteral("--starttls") << chain;
    if (mode.implicitTls) args << QStringLiteral("--implicit") << chain;
    if (!mode.user.isEmpty()) args << QStringLiteral("--auth") << mode.user << mode.password;
    if (mode.noLogin) args << QStringLiteral("--no-login");
    for (const QString& address : mode.refused) args << QStringLiteral("--refuse") << address;
    process_.start(kPython, args);
    if (!process_.waitForStarted(10000)) return;
    // Waits until a whole line is ready, or until no output arrives for 20 seconds.
    while (!process_.canReadLine() && process_.waitForReadyRead(20000)) {
    }
    const QByteArray line = process_.readLine().trimmed();
    // The script reports "PORT n". Any other first line leaves port_ at zero, so started() is
    // false.
    if (line.startsWith("PORT ")) port_ = line.mid(5).toInt();
    EXPECT_GT(port_, 0) << "SMTP test server did not start: " << process_.readAllStandardError().toStdString();
}

// The write channel is closed first. If the child has not ended within five seconds, it is killed
// and waited for again.
SmtpTestServer::~SmtpTestServer() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

std::vector<ReceivedMail> SmtpTestServer::received() const {
    std::vector<ReceivedMail> mails;
    const QDir dir(out_.path());
    // Message files are listed sorted by name.
    for (const QString& name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        const QString base = dir.filePath(name.chopped(4));
        // The envelope's first line is the sender and the remaining lines are the recipients. A
        // missing .env file gives empty fields.
        QStringList envelope = QString::fromUtf8(readFile(base + QStringLiteral(".env"))).split(u'\n', Qt::SkipEmptyParts);
        ReceivedMail mail{readFile(base + QStringLiteral(".eml")), envelope.value(0), envelope.mid(1)};
        mails.push_back(std::move(mail));
    }
    return mails;
}

}  // namespace korvessa::test
