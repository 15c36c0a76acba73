/*
 * Reads and writes the plain-text side files. Every reader fetches the raw bytes, picks a decoder
 * and cuts the text into lines with splitLines. Writing joins the lines with CR LF and hands UTF-8
 * with a byte-order mark to writeFileAtomically. A missing or unreadable file gives nullopt, which
 * callers can tell apart from an empty file's empty list.
 */
#include "app/SideFiles.h"

#include "app/AtomicFile.h"
#include "app/TextCodec.h"

#include <QFile>

namespace korvessa {

std::optional<QByteArray> readFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// Example: "a\r\nb\r\n" splits to "a\r", "b\r", "" and ends as ["a", "b"]. An empty text gives an
// empty list, and "a\n\n" keeps one blank line.
QStringList splitLines(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString joinLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return text;
}

std::optional<QStringList> readUtf8Lines(const QString& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return splitLines(decodeUtf8(*bytes));
}

std::optional<QStringList> readBomOrCp932Lines(const QString& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    // Only the three marks decodeDetected strips are tested. Without one, the bytes are decoded as
    // CP932 even when they would be valid UTF-8.
    const bool hasBom = bytes->startsWith("\xEF\xBB\xBF") || bytes->startsWith("\xFF\xFE") ||
                        bytes->startsWith("\xFE\xFF");
    return splitLines(hasBom ? decodeDetected(*bytes) : decodeCp932(*bytes));
}

std::optional<QStringList> readDetectedLines(const QString& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return splitLines(decodeDetected(*bytes));
}

bool writeUtf8Lines(const QString& path, const QStringList& lines) {
    return writeFileAtomically(path, utf8WithBom(joinLines(lines)));
}

QString readFormTitle(const QString& folder) {
    const auto bytes = readFileBytes(folder + sidefile::FormTitle);
    if (!bytes) return {};
    QString title = decodeUtf8(*bytes);
    // Codes 0 to 32 around the title are dropped, as blanks and breaks are.
    qsizetype begin = 0, end = title.size();
    while (begin < end && title[begin].unicode() <= 32) ++begin;
    while (end > begin && title[end - 1].unicode() <= 32) --end;
    return title.mid(begin, end - begin);
}

bool writeFormTitle(const QString& folder, const QString& title) {
    return writeUtf8Lines(folder + sidefile::FormTitle, {title});
}

}  // namespace korvessa
