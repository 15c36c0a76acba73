// Reading speed and peak memory of the .msg reader.
//
//   msg_bench [WORKDIR]   (default: a temporary folder; needs ~500 MB free)
//
// Speed: 1,000 item files (the shared samples repeated) are read as the
// window reads an item: the six header properties, the delivery time,
// subject, body, HTML body, and every attachment's name and extension (the
// window lists attachments; it writes one only when the user opens or saves
// it). Memory: items with one attachment of 20 MB and of 200 MB are built,
// and each is read and its attachment saved in a forked child; the peak
// resident set sizes should not differ by the attachment's size.
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgItem.h"
#include "mailread/msg/WindowReading.h"
#include "tests/support/MsgBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opens an item and saves its one attachment.
int saveTheAttachment(const QString& path, const QString& out) {
    const auto item = korvessa::MsgItem::open(path);
    if (item->AttachmentsCount() != 1) return 2;
    korvessa::saveAttachmentInto(item->AttachmentsItem(1), out);
    return 0;
}

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = 0;
};

Run readInChild(const QString& path, const QString& out) {
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            _exit(saveTheAttachment(path, out));
        } catch (const korvessa::MsgError&) {
            _exit(1);
        }
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss, status};
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString items = work + "/items", out = work + "/out";
    QDir().mkpath(items);
    QDir().mkpath(out);

    QStringList samples;
    QDirIterator it(QStringLiteral(KORVESSA_TESTDATA "/msg"), {"*.msg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) samples << it.next();
    samples.sort();
    if (samples.isEmpty()) {
        std::fprintf(stderr, "no samples under %s/msg\n", KORVESSA_TESTDATA);
        return 1;
    }
    constexpr int kItems = 1000;
    QStringList files;
    for (int i = 0; i < kItems; ++i) {
        files << items + QStringLiteral("/item%1.msg").arg(i);
        QFile::remove(files.back());
        QFile::copy(samples[i % samples.size()], files.back());
    }

    QElapsedTimer timer;
    timer.start();
    int attachments = 0;
    for (const QString& file : files) attachments += korvessa::readAsTheWindowDoes(*korvessa::MsgItem::open(file));
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("read %d items (%lld samples repeated, %d attachments listed) in %.3f s: %.0f items/s\n", kItems,
                static_cast<long long>(samples.size()), attachments, seconds, kItems / seconds);

    std::printf("%-22s %10s %12s\n", "item, attachment saved", "time (s)", "peak (MB)");
    for (const qint64 megabytes : {20, 200}) {
        korvessa::test::BuiltItem item;
        item.properties.unicode(0x0037, QStringLiteral("large attachment"));
        korvessa::test::BuiltAttachment& a = item.attachments.emplace_back();
        a.properties.integer(0x3705, 1);
        a.properties.unicode(0x3707, QStringLiteral("large.bin"));
        a.generatedSize = megabytes << 20;
        a.generate = [](qint64 i) { return char((i * 2654435761u) >> 13); };
        const QString path = work + QStringLiteral("/large%1.msg").arg(megabytes);
        item.write(path);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const Run run = readInChild(path, out);
        if (run.status != 0 || QFileInfo(out + "/large.bin").size() != (megabytes << 20))
            std::fprintf(stderr, "the %lld MB item was not read whole (status %d)\n", static_cast<long long>(megabytes),
                         run.status);
        std::printf("%-22s %10.3f %12.1f\n", QStringLiteral("1 x %1 MB attachment").arg(megabytes).toUtf8().constData(),
                    run.seconds, run.peakKb / 1024.0);
        QFile::remove(path);
    }
    return 0;
}
