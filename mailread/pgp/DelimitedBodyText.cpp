/*
 * Finds the delimited Base64 block in a mail without MIME parts and decodes it as UTF-8.
 */
#include "mailread/pgp/DelimitedBodyText.h"

#include <QByteArray>

namespace korvessa {

std::optional<QString> DelimitedBodyText(const QStringList& bodyLines, const QString& delimiter) {
    qsizetype first = -1;
    // The loop stops at the first line that contains the delimiter.
    for (qsizetype i = 0; i < bodyLines.size() && first < 0; ++i)
        if (bodyLines[i].contains(delimiter)) first = i;
    if (first < 0) return std::nullopt;
    qsizetype end = bodyLines.size();
    for (qsizetype i = first + 1; i < bodyLines.size(); ++i)
        if (bodyLines[i].contains(delimiter)) {
            end = i;
            break;
        }
    const QString text = bodyLines.mid(first + 1, end - first - 1).join(QStringLiteral("\r\n"));
    const qsizetype word = text.indexOf(QStringLiteral("base64"));
    if (word < 0) return std::nullopt;
    // Line breaks and other characters outside the alphabet are skipped.
    const QByteArray encoded = text.mid(word + 6).toLatin1();
    return QString::fromUtf8(QByteArray::fromBase64(encoded));
}

}  // namespace korvessa
