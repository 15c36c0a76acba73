#include "sender/TemplateFile.h"

#include "app/TextCodec.h"
#include "sender/FileWrite.h"
#include "sender/RtfReader.h"
#include "sender/RtfWriter.h"

#include <QFile>

namespace korvessa {

std::optional<RichText> templateFromBytes(const QByteArray& bytes) {
    if (looksLikeRtf(bytes)) return readRtf(bytes);
    if (!isValidUtf8(bytes)) return std::nullopt;
    return RichText::fromPlainText(decodeUtf8(bytes));
}

TemplateFileRead readTemplateFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, QStringLiteral("%1: %2").arg(path, file.errorString())};
    if (auto text = templateFromBytes(file.readAll())) return {std::move(text), QString()};
    return {std::nullopt, QStringLiteral("%1: UTF-8 のテキストとして読めません").arg(path)};
}

QString writeTemplateFile(const QString& path, const RichText& text) {
    return writeFileReportingError(path, writeRtf(text));
}

}  // namespace korvessa
