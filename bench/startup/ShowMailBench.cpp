// Time to show a 10 MB mail with 20 attachments and an HTML body in the real
// main window, and the memory it takes. Usage: see run.sh beside this file.
#include "app/AppFolders.h"
#include "app/Themes.h"
#include "session/MessageView.h"
#include "ui/HtmlView.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace korvessa;

namespace {

// Sets how many attachment parts makeMail writes and the count printed in the summary.
constexpr int kAttachments = 20;

// Cuts the Base64 text into 76-character lines, each ending in CRLF; the last line may be shorter,
// and empty input gives an empty result.
QByteArray base64Lines(const QByteArray& raw) {
    const QByteArray encoded = raw.toBase64();
    QByteArray lines;
    for (qsizetype i = 0; i < encoded.size(); i += 76) lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

// A Japanese mail of about 10 MB: plain and HTML bodies, 20 attachments.
QByteArray makeMail() {
    // 2,000 paragraphs give the HTML view a body of real size; it is Base64-encoded into the
    // alternative part.
    QByteArray html = "<html><body><h1>月次報告書</h1>";
    for (int i = 0; i < 2000; ++i) html += "<p>第" + QByteArray::number(i) + "項：売上は前月比で増加しました。</p>";
    html += "</body></html>";
    QByteArray mail =
        "From: =?UTF-8?B?5bGx55Sw?= <yamada@example.jp>\r\nTo: user@example.jp\r\n"
        "Subject: =?UTF-8?B?5pyI5qyh5aCx5ZGK?=\r\nMessage-ID: <bench@example.jp>\r\n"
        "Date: Wed, 01 May 2024 09:05:33 +0900\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
        "--outer\r\nContent-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n"
        "--alt\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n月次報告書をお送りします。\r\n"
        "--alt\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        base64Lines(html) + "--alt--\r\n";
    const char* const extensions[] = {"pdf", "docx", "xlsx", "png", "zip"};
    // Every attachment reuses this one 370 KiB payload. Base64 turns 378,880 bytes into 505,176
    // characters on 6,648 lines, which is 518,472 bytes with the CRLFs, so 20 parts make about 10
    // MB.
    QByteArray payload(370 * 1024, '\0');
    for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>((i * 7919) % 251);
    for (int i = 0; i < kAttachments; ++i) {
        // Extensions cycle with i % 5. The name is percent-encoded because the filename*=UTF-8''
        // form carries its UTF-8 bytes that way.
        const QByteArray name = "資料" + QByteArray::number(i) + "." + extensions[i % 5];
        mail += "--outer\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
                "Content-Disposition: attachment; filename*=UTF-8''" +
                name.toPercentEncoding() + "\r\n\r\n" + base64Lines(payload);
    }
    return mail + "--outer--\r\n";
}

long rssKiB(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A process that has ended, or has no VmRSS line, counts as 0, so it adds nothing to the
    // helper total.
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The resident memory of this process's descendants: the browser engine's
// helper processes.
long helperRssKiB() {
    // Maps each process ID under /proc to its parent; non-numeric entries and unreadable status
    // files are skipped.
    QHash<pid_t, pid_t> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric) continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("PPid:")) parents.insert(pid, line.mid(5).trimmed().toInt());
    }
    long total = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        pid_t ancestor = it.value();
        while (ancestor > 1 && ancestor != getpid()) ancestor = parents.value(ancestor, 0);
        if (ancestor == getpid()) total += rssKiB(it.key());
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Points per-user configuration at the temporary folder before the per-user folder is made and
    // the application starts.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    // The browser engine's sandbox will not run as root, so it is turned off in that case only.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QDir().mkpath(AppFolders::perUserFolder());
    QApplication app(argc, argv);
    // The HTML view's browser plugin lies beside the program.
    QCoreApplication::addLibraryPath(QStringLiteral(KORVESSA_BIN_DIR));

    const QString mailPath = home.path() + QStringLiteral("/big.eml");
    QFile mailFile(mailPath);
    mailFile.open(QIODevice::WriteOnly);
    mailFile.write(makeMail());
    mailFile.close();

    ui::MainWindow window(AppFolders::resolve(QCoreApplication::applicationDirPath(), QStringLiteral("korvessa")),
                          StartArguments{});
    window.show();
    // A short local loop lets the window finish showing, so the at-rest memory figure comes after
    // its first layout.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    std::printf("mail file: %.1f MB, %d attachments, HTML body\n", QFileInfo(mailPath).size() / 1048576.0,
                kAttachments);
    std::printf("memory at rest before the HTML view: %ld KiB\n", rssKiB(getpid()));
    std::fflush(stdout);

    // The wait reading itself asks for: 100 ms before the HTML view is created.
    const int delayWaitsMs = 100;
    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        bool loaded = false;
        // The connection is made again each round and drops after its first signal, so rounds do
        // not stack handlers; it is made before reading so a fast load is not missed.
        QObject::connect(window.htmlView(), &ui::HtmlView::loadFinished, &app, [&] { loaded = true; },
                         Qt::SingleShotConnection);
        window.presenter().ReadEmlFile(mailPath);
        // ReadEmlFile returns before the HTML is loaded; this time includes the 100 ms wait, which
        // the printout subtracts.
        const qint64 readMs = clock.elapsed();
        while (!loaded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 shownMs = clock.elapsed();
        std::printf("round %d: read %lld ms (Delay waits %d ms, the rest %lld ms); HTML shown at %lld ms; "
                    "%lld items; memory %ld KiB + browser helpers %ld KiB\n",
                    round, static_cast<long long>(readMs), delayWaitsMs,
                    static_cast<long long>(readMs - delayWaitsMs), static_cast<long long>(shownMs),
                    static_cast<long long>(window.messageView().firstList.items.size()), rssKiB(getpid()),
                    helperRssKiB());
    }
    window.close();
    return 0;
}
