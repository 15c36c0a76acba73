// Record extraction speed and memory against GMime's bare parse.
//
//   read-bench generate DIR [COUNT]   writes a deterministic Japanese corpus
//   read-bench record DIR             record extraction of every file
//   read-bench bare DIR               GMime's parse alone (the floor)
//
// Each run prints messages per second and the process's peak memory; run.sh
// runs all three in separate processes.
#include "app/TextCodec.h"
#include "mailread/GMimeHandles.h"
#include "mailread/MimeMessageReader.h"
#include "mailread/RecordReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>

using namespace korvessa;

namespace {

// Some of these strings use characters that plain ISO-2022-JP lacks, so kind-0 mails carry "?"
// substitutions while the other kinds keep the characters.
const QStringList kWords = {
    QStringLiteral("請求書"), QStringLiteral("ご案内"), QStringLiteral("会議"), QStringLiteral("見積もり"),
    QStringLiteral("納品"), QStringLiteral("打ち合わせ"), QStringLiteral("資料"), QStringLiteral("確認"),
    QStringLiteral("①番"), QStringLiteral("髙橋様"), QStringLiteral("ｶﾀｶﾅ"), QStringLiteral("予定表")};
const QStringList kNames = {QStringLiteral("山田 太郎"), QStringLiteral("佐藤 花子"), QStringLiteral("鈴木 一郎"),
                            QStringLiteral("高橋 美咲"), QStringLiteral("田中 健")};

// Picks are joined without separators and may repeat; with words = 2 the result might be "会議会議".
QString phrase(QRandomGenerator& rng, int words) {
    QString s;
    for (int i = 0; i < words; ++i) s += kWords[rng.bounded(kWords.size())];
    return s;
}

// Builds an RFC 2047 "B" encoded word in one piece, never split, so a long subject yields one long
// encoded word.
QByteArray bWord(const QByteArray& bytes, const char* charset) {
    return "=?" + QByteArray(charset) + "?B?" + bytes.toBase64() + "?=";
}

// When conversion fails outright, value_or turns the whole text into a single "?".
QByteArray jis(const QString& text) {
    // Characters plain ISO-2022-JP lacks become "?", as many mailers send them.
    return convertCharset(text.toUtf8(), "UTF-8", "ISO-2022-JP//TRANSLIT").value_or(QByteArray("?"));
}

QByteArray mail(int i) {
    // The seed depends only on `i`, so the same index always yields the same mail and the corpus
    // is the same on every run.
    QRandomGenerator rng(static_cast<quint32>(i) * 2654435761u);
    // Kind 0 is ISO-2022-JP, kind 1 is Shift_JIS, and kinds 2 and 3 are UTF-8 in base64; kind 3 is
    // also wrapped as multipart. For example, i = 7 gives kind 3.
    const int kind = i % 4;
    const QString subject = phrase(rng, 2 + rng.bounded(4));
    const QString name = kNames[rng.bounded(kNames.size())];
    QString body;
    // The bound is drawn again on every pass of the loop, so a body has at least 20 lines and at
    // most 79.
    for (int line = 0; line < 20 + rng.bounded(60); ++line) body += phrase(rng, 3 + rng.bounded(8)) + "\r\n";

    QByteArray h;
    h += "Message-ID: <" + QByteArray::number(i) + ".bench@example.jp>\r\n";
    // For i = 25 the date is 26 January 2020, 01:25:07 UTC; the day offset wraps every 1500 mails.
    h += "Date: " + QDateTime(QDate(2020, 1, 1).addDays(i % 1500), QTime(i % 24, i % 60, 7), Qt::UTC)
                        .toString(Qt::RFC2822Date)
                        .toLatin1() +
         "\r\n";
    h += "X-Account-Key: account" + QByteArray::number(i % 3) + "\r\nMIME-Version: 1.0\r\n";
    QByteArray textPart;
    switch (kind) {
        case 0:  // ISO-2022-JP, encoded words
            // The moduli 97, 89 and 83 give each kind its own small set of sender addresses.
            h += "From: " + bWord(jis(name), "ISO-2022-JP") + " <sender" + QByteArray::number(i % 97) + "@example.jp>\r\n";
            h += "To: " + bWord(jis(QStringLiteral("自分")), "ISO-2022-JP") + " <me@example.jp>\r\n";
            h += "Subject: " + bWord(jis(subject), "ISO-2022-JP") + "\r\n";
            textPart = "Content-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + jis(body);
            break;
        case 1:  // raw Shift_JIS headers and body
            h += "From: " + encodeCp932(name) + " <sj" + QByteArray::number(i % 89) + "@example.jp>\r\n";
            h += "To: me@example.jp\r\nSubject: " + encodeCp932(subject) + "\r\n";
            textPart = "Content-Type: text/plain; charset=Shift_JIS\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                       encodeCp932(body);
            break;
        default:  // UTF-8, base64
            h += "From: " + bWord(name.toUtf8(), "UTF-8") + " <u" + QByteArray::number(i % 83) + "@example.jp>\r\n";
            h += "To: \"" + name.toUtf8() + "\" <me@example.jp>\r\nSubject: " + bWord(subject.toUtf8(), "UTF-8") + "\r\n";
            textPart = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                       body.toUtf8().toBase64() + "\r\n";
            break;
    }
    // For single-part kinds, `textPart` begins with its own Content-Type lines, so appending it to
    // `h` makes them part of the top-level header block; its blank line then starts the body.
    if (kind != 3) return h + textPart;

    // Multipart with a text part, an HTML part and an attachment.
    QByteArray attachment(2048 + rng.bounded(20000), '\0');
    // Random bytes, 2048 to 22047 of them, give an attachment that base64 cannot shrink by
    // pattern.
    for (char& c : attachment) c = static_cast<char>(rng.bounded(256));
    // The boundary contains `i`, so each message has a different one.
    h += "Content-Type: multipart/mixed; boundary=\"=_b" + QByteArray::number(i) + "\"\r\n\r\n";
    const QByteArray b = "--=_b" + QByteArray::number(i);
    // The HTML part carries raw UTF-8 with no transfer encoding, and the attachment's name is an
    // encoded word inside quotes; the final boundary ends with "--".
    return h + b + "\r\n" + textPart + "\r\n" + b +
           "\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<p>" + body.toUtf8() + "</p>\r\n" + b +
           "\r\nContent-Type: application/pdf; name=\"" + bWord(QStringLiteral("資料.pdf").toUtf8(), "UTF-8") +
           "\"\r\nContent-Disposition: attachment\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           attachment.toBase64() + "\r\n" + b + "--\r\n";
}

QStringList corpus(const QString& dir) {
    QStringList files;
    // Name order equals generation order because generate zero-pads the file numbers.
    for (const QString& name : QDir(dir).entryList({"*.eml"}, QDir::Files, QDir::Name)) files << dir + u'/' + name;
    return files;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void report(const char* mode, qsizetype count, qint64 ns, size_t checksum) {
    std::printf("%-7s %lld messages in %.3f s: %.0f messages/s, peak %ld kB (check %zu)\n", mode,
                static_cast<long long>(count), ns / 1e9, count / (ns / 1e9), peakKilobytes(), checksum);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: read-bench generate|record|bare DIR [COUNT]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (mode == "generate") {
        const int count = argc > 3 ? std::atoi(argv[3]) : 10000;
        QDir().mkpath(dir);
        for (int i = 0; i < count; ++i) {
            // Names are padded to six digits, so 42 becomes "000042.eml"; above 999999 the names
            // grow longer and name order no longer matches numeric order.
            QFile f(dir + QStringLiteral("/%1.eml").arg(i, 6, 10, QLatin1Char('0')));
            // Stops with 1 at the first open or write failure; files already written stay in
            // place.
            if (!f.open(QIODevice::WriteOnly) || f.write(mail(i)) < 0) return 1;
        }
        return 0;
    }
    const QStringList files = corpus(dir);
    QElapsedTimer clock;
    size_t checksum = 0;
    if (mode == "record") {
        MimeMessageReader reader;
        clock.start();
        // One reader is reused through loadFile for every file. Summing the field lengths into
        // `checksum` puts each read record's results into the printed output.
        for (const QString& path : files) {
            reader.loadFile(path);
            const BibliographicRecord r = readRecordFields(reader, {});
            checksum += static_cast<size_t>(r.Message_Subject.size() + r.Sender_Name.size() + r.Message_Date.size());
        }
    } else if (mode == "bare") {
        ensureGMimeInitialised();
        clock.start();
        for (const QString& path : files) {
            GObjectPtr<GMimeStream> stream(g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_RDONLY, 0, nullptr));
            GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
            // With persistence on, GMime's parser keeps parts referring to the file stream instead
            // of loading their content into memory.
            g_mime_parser_set_persist_stream(parser.get(), TRUE);
            GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
            // In bare mode the checksum counts the messages that parsed.
            checksum += message ? 1 : 0;
        }
    } else {
        // An unknown mode exits with 2 only after the directory has already been listed.
        return 2;
    }
    report(argv[1], files.size(), clock.nsecsElapsed(), checksum);
    return 0;
}
