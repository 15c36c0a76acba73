/*
 * Reads and writes address list files through the shared file and text helpers. Reading refuses
 * bytes that are not valid UTF-8 and splits on any kind of line break. Writing joins the entries,
 * adds a byte-order mark and hands the bytes to the replacing file write.
 */
#include "sender/AddressListFile.h"

#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "sender/FileWrite.h"

#include <QRegularExpression>

namespace korvessa {

std::optional<QStringList> readAddressListFile(const QString& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes || !isValidUtf8(*bytes)) return std::nullopt;
    const QString text = decodeUtf8(*bytes);
    // An empty file gives an empty list, where a split would return one empty line.
    if (text.isEmpty()) return QStringList();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A break after the last line does not start another one.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString writeAddressListFile(const QString& path, const QStringList& entries) {
    return writeFileReportingError(path, utf8WithBom(joinLines(entries)));
}

}  // namespace korvessa
