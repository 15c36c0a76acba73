#pragma once
// Text of an outgoing message in its charset, and RFC 2047 "B" words for its
// headers. Both charsets of the sender: "ISO-2022-JP" and "UTF-8".
#include <QByteArray>
#include <QString>

namespace korvessa {

// The text in `charset`. For ISO-2022-JP, half-width katakana become their
// full-width forms and any other character the charset lacks becomes "?",
// the way Japanese Windows mail programs substitute.
QByteArray encodeInCharset(const QString& text, const QString& charset);

// A header value as raw folded text for GMime: a leading blank, lines of at
// most 76 characters joined by "\n ", a final "\n". Printable ASCII that fits
// stays as it is; anything else becomes B words of at most 75 characters,
// each converted on its own so that an ISO-2022-JP word ends in ASCII.
// `firstLineUsed` is what the header name and colon take on the first line;
// `suffix` (an address in angle brackets) is appended after the words.
QByteArray rawHeaderValue(const QString& text, const QString& charset, int firstLineUsed,
                          const QByteArray& suffix = {});

// A display name ready for a From or To header: a quoted string when it is
// ASCII with specials, B words when it is not ASCII.
QByteArray rawMailboxValue(const QString& name, const QString& address, const QString& charset,
                           int firstLineUsed);

// The words alone, separated by blanks (for a file name parameter).
QByteArray encodedWords(const QString& text, const QString& charset);

}  // namespace korvessa
