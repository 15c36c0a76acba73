#pragma once
// Encoded words (RFC 2047) and extended parameter values (RFC 2231), decoded
// by the program itself rather than by GMime: Japanese mailers fold a long
// subject into several ISO-2022-JP words that GMime cuts after the first, and
// label Windows text Shift_JIS, which strict converters garble. Every charset
// goes through decodeInCharset, the same path the bodies take.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace korvessa {

// Turns raw header bytes (8-bit or ISO-2022-JP escapes) into text.
using RawHeaderText = std::function<QString(const QByteArray&)>;

// Decodes every encoded word of a raw header value, whatever the letter case
// of its charset label or encoding letter. Adjacent words (only blanks
// between them) of one charset are joined as bytes first, so a character
// that a mailer split over two words survives. 8-bit bytes inside a word
// belong to the word's charset; the text between words goes through
// `rawText`.
QString decodeEncodedWords(const QByteArray& raw, const RawHeaderText& rawText);
// The same for text that is already decoded apart from its words.
QString decodeEncodedWords(const QString& text);

// The same for an address list that is parsed afterwards: a decoded name
// holding characters that mean something in addresses (a comma, "<", a
// quote) is quoted, so that it stays one display name.
QString decodeEncodedWordsInAddresses(const QByteArray& raw, const RawHeaderText& rawText);

// The value of parameter `name` in a structured header value such as
// Content-Disposition or Content-Type. The RFC 2231 forms (name*=,
// name*0*=, name*1=, ...) win over a plain name=, whose encoded words are
// decoded. Nothing when the header has no such parameter.
std::optional<QString> headerParameter(const QByteArray& value, const QByteArray& name, const RawHeaderText& rawText);

}  // namespace korvessa
