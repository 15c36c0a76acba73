#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace korvessa {

inline const QString kDefaultDelimiter1 = QStringLiteral("--=-=");
inline const QString kDefaultDelimiter2 = QStringLiteral("=-=");

// The text of a decrypted mail without MIME parts that carries its body as a
// Base64 block between two delimiter lines (`delimiter` is "DLMTDStr1"): the
// lines between the first line holding the delimiter and the next one (or
// the end), and of them what follows the word "base64", decoded and read as
// UTF-8. Nothing when there is no delimiter line or no "base64".
std::optional<QString> DelimitedBodyText(const QStringList& bodyLines, const QString& delimiter);

}  // namespace korvessa
