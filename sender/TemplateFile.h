#pragma once
// The message template on disk: "$MailBody.rtf" and the files of the
// template's load and save commands. Rich text files are RTF; any other file
// is read as UTF-8 text.
#include "sender/RichText.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvessa {

// Nothing when the bytes are neither RTF nor valid UTF-8.
std::optional<RichText> templateFromBytes(const QByteArray& bytes);

struct TemplateFileRead {
    std::optional<RichText> text;
    QString error;  // the failure's own text when there is no text
};
TemplateFileRead readTemplateFile(const QString& path);

// Writes RTF; returns the failure's text, or empty on success.
QString writeTemplateFile(const QString& path, const RichText& text);

}  // namespace korvessa
