// Throughput and memory of an SMTP send run with the waits set to zero:
// personalised Japanese messages, each with a 100 KB attachment, to a local
// aiosmtpd server that accepts and discards them.
//
//   send_bench [COUNT]   (default 1000; needs /usr/bin/python3 with aiosmtpd)
//
// Prints messages per second and the peak resident set size after a tenth
// of the run and at its end: the two agree when memory stays flat in the
// number of recipients.
#include "app/UserDialogs.h"
#include "sender/AddressEntry.h"
#include "sender/delivery/SendRun.h"
#include "sender/delivery/SmtpDelivery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Peak resident set size of this process in KiB (VmHWM).
long peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class NullDialogs : public korvessa::UserDialogs {
public:
    bool askYesNo(const QString&, bool) override { return true; }
    void showMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void setStatusText(const QString&) override {}
    korvessa::FileChoice chooseFilesToOpen(const korvessa::FileDialogRequest&) override { return {}; }
    QString chooseFileToSave(const korvessa::FileDialogRequest&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace korvessa;
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;

    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KORVESSA_SOURCE_DIR "/tests/sender/delivery/smtp_test_server.py"),
                  QStringLiteral("serve"), QStringLiteral("--out"), QDir::tempPath(), QStringLiteral("--discard")});
    if (!server.waitForStarted() || !server.waitForReadyRead(20000)) return 1;
    const QByteArray portLine = server.readLine().trimmed();
    if (!portLine.startsWith("PORT ")) return 1;

    QTemporaryDir files;
    QByteArray attachment(100 * 1024, '\0');
    for (int i = 0; i < attachment.size(); ++i) attachment[i] = static_cast<char>((i * 131 + i / 97) & 0xFF);
    const QString attachmentPath = files.filePath(QStringLiteral("資料.pdf"));
    QFile out(attachmentPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(attachment) != attachment.size()) return 1;
    out.close();

    SendRequest request;
    request.templateText = QStringLiteral("[$ToName]\n\nいつもお世話になっております。[$FrmName]です。\n").repeated(8);
    request.subject = QStringLiteral("【ご案内】資料送付のお知らせ");
    request.fromName = QStringLiteral("送信 花子");
    request.ownAddressEntry = QStringLiteral("sender@example.com");
    request.defaultCharset = kCharsetIso2022Jp;
    request.attachments = {{QStringLiteral("資料.pdf"), attachmentPath}};
    for (int i = 0; i < count; ++i) {
        request.entries.append(QStringLiteral("受信者%1 r%1@example.com").arg(i));
        request.checks.append(true);
    }
    SmtpServer smtp;
    smtp.host = QStringLiteral("127.0.0.1");
    smtp.portText = QString::fromLatin1(portLine.mid(5));
    smtp.tlsMode = TlsMode::None;

    NullDialogs dialogs;
    SmtpDelivery delivery(smtp);
    SendRun run(request, delivery, dialogs, SendWaits{0, 0});
    int done = 0, sent = 0;
    long peakAtTenth = 0;
    run.onOutcome = [&](const RecipientOutcome& o) {
        if (o.status == DeliveryStatus::Sent) ++sent;
        if (++done == count / 10) peakAtTenth = peakKiB();
    };
    QElapsedTimer clock;
    clock.start();
    const auto outcomes = run.run();
    const double seconds = clock.elapsed() / 1000.0;
    server.closeWriteChannel();
    server.waitForFinished(5000);
    if (!outcomes) return 1;
    std::printf("messages: %d sent of %zu (with the copy to the sender)\n", sent, outcomes->size());
    std::printf("time: %.2f s, %.1f messages/s\n", seconds, outcomes->size() / seconds);
    std::printf("peak RSS after %d messages: %ld KiB; after all: %ld KiB\n", count / 10, peakAtTenth, peakKiB());
    return sent == static_cast<int>(outcomes->size()) ? 0 : 1;
}
