// Extraction time and peak memory of `korvessa-cli tnef` against Debian's
// `tnef` program, on the same generated streams in the same run: one stream
// with a single 200 MB attachment and one with 2,000 small attachments.
//
//   tnef_bench [WORKDIR]   (default: a temporary folder; needs ~1 GB free)
//
// Each program runs as its own process, three times per stream; the table
// shows the median wall time and the largest peak resident set size. The row
// "parser" is the extraction alone, as the window program runs it: the
// parser in a child forked from this small program, without the start-up of
// korvessa-cli (which loads the whole core, GMime and Qt GUI libraries).
#include "mailread/tnef/TnefAttachmentParser.h"
#include "mailread/tnef/TnefError.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes TNEF attributes with their checksums, the value a piece at a time.
class StreamWriter {
public:
    explicit StreamWriter(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        putLe(32, 0x223E9F78);
        putLe(16, 0x0001);
    }
    void begin(quint8 level, quint32 id, quint32 length) {
        file_.putChar(char(level));
        putLe(32, id);
        putLe(32, length);
        sum_ = 0;
    }
    void value(const QByteArray& bytes) {
        for (const char c : bytes) sum_ = static_cast<quint16>(sum_ + static_cast<unsigned char>(c));
        file_.write(bytes);
    }
    void end() { putLe(16, sum_); }
    void attribute(quint8 level, quint32 id, const QByteArray& bytes) {
        begin(level, id, static_cast<quint32>(bytes.size()));
        value(bytes);
        end();
    }
    // An attachment as Outlook writes it: render data, title, data, names.
    void attachment(const QByteArray& name, qint64 size, quint32 seed) {
        attribute(2, 0x00069002, QByteArray(14, '\1'));
        attribute(2, 0x00018010, name + '\0');
        begin(2, 0x0006800F, static_cast<quint32>(size));
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (qint64 done = 0; done < size; done += chunk.size()) {
            for (qsizetype i = 0; i < chunk.size(); ++i) chunk[i] = char((seed + (done + i) * 2654435761u) >> 13);
            value(chunk.left(std::min<qint64>(chunk.size(), size - done)));
        }
        end();
        QByteArray name8 = name + '\0';
        const quint32 length = static_cast<quint32>(name8.size());
        while (name8.size() % 4) name8.append('\0');
        QByteArray list = le32(1) + le16(0x001E) + le16(0x3707) + le32(1) + le32(length) + name8;
        attribute(2, 0x00069005, list);
    }
    static QByteArray le16(quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    static QByteArray le32(quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }

private:
    void putLe(int bits, quint32 v) { file_.write(bits == 16 ? le16(static_cast<quint16>(v)) : le32(v)); }
    QFile file_;
    quint16 sum_ = 0;
};

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = 0;
};

// Runs `child` in a forked process and measures it.
template <class Child>
Run runChild(Child child) {
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) _exit(child());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss, status};
}

int runProgram(const std::vector<QByteArray>& args) {
    std::vector<char*> argv;
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout)) return 127;
    execv(argv[0], argv.data());
    return 127;
}

int runParser(const QString& file, const QString& outDir) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) return 1;
    QStringList written;
    try {
        korvessa::TTnefAttachmentParser().parse(source, outDir + u'/', written);
    } catch (const korvessa::TnefError&) {
        return 1;
    }
    return 0;
}

template <class Child>
Run measure(Child child, const QString& outDir) {
    std::vector<Run> runs;
    for (int i = 0; i < 3; ++i) {
        QDir(outDir).removeRecursively();
        QDir().mkpath(outDir);
        runs.push_back(runChild(child));
        if (runs.back().status != 0) std::fprintf(stderr, "a run exited with status %d\n", runs.back().status);
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Run result = runs[1];
    for (const Run& r : runs) result.peakKb = std::max(result.peakKb, r.peakKb);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(work);

    struct Stream {
        const char* label;
        QString path;
    };
    const std::vector<Stream> streams = {{"1 x 200 MB", work + "/large.tnef"}, {"2,000 small", work + "/many.tnef"},
                                         {"1 x 20 MB", work + "/medium.tnef"}};
    {
        StreamWriter large(streams[0].path);
        large.attachment("large.bin", 200LL << 20, 1);
        StreamWriter many(streams[1].path);
        for (int i = 0; i < 2000; ++i) many.attachment("file" + QByteArray::number(i) + ".txt", 1000 + (i * 37) % 9000, i);
        StreamWriter medium(streams[2].path);
        medium.attachment("medium.bin", 20LL << 20, 2);
    }

    const QString out = work + "/out";
    std::printf("%-12s %-14s %10s %12s\n", "stream", "program", "time (s)", "peak (MB)");
    for (const Stream& s : streams) {
        const QByteArray file = QFile::encodeName(s.path), dir = QFile::encodeName(out);
        const Run cli = measure([&] { return runProgram({KORVESSA_CLI, "tnef", file, dir}); }, out);
        const Run parser = measure([&] { return runParser(s.path, out); }, out);
        const Run theirs = measure([&] { return runProgram({"/usr/bin/tnef", "--overwrite", "-C", dir, "-f", file}); }, out);
        const auto row = [&](const char* program, const Run& r) {
            std::printf("%-12s %-14s %10.3f %12.1f\n", s.label, program, r.seconds, r.peakKb / 1024.0);
        };
        row("parser", parser);
        row("korvessa-cli", cli);
        row("tnef", theirs);
        std::printf("%-12s tnef / parser: time %.2f, peak memory %.2f; tnef / korvessa-cli: time %.2f\n", s.label,
                    theirs.seconds / parser.seconds, double(theirs.peakKb) / double(parser.peakKb),
                    theirs.seconds / cli.seconds);
    }
    return 0;
}
