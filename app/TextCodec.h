#pragma once
// Conversions between the character sets Japanese mail and Windows-written
// files use. Everything goes through glibc's iconv except JIS → Shift-JIS,
// which is a fixed arithmetic mapping (and so also keeps the NEC and IBM rows
// that strict ISO-2022-JP decoders reject).
#include <QByteArray>
#include <QString>
#include <optional>

namespace korvessa {

// Converts `bytes` from one iconv charset to another. Returns nothing when a
// sequence cannot be converted (or the charsets are unknown).
std::optional<QByteArray> convertCharset(const QByteArray& bytes, const char* from, const char* to);

bool isValidUtf8(const QByteArray& bytes);

// CP932 (the Windows Shift-JIS) to text; invalid bytes become U+FFFD.
QString decodeCp932(const QByteArray& bytes);
// Text to CP932; characters CP932 lacks are dropped.
QByteArray encodeCp932(const QString& text);

// ISO-2022-JP (with the half-width katakana of code page 50220) to Shift-JIS
// bytes. Sequences that are not JIS are copied as they stand.
QByteArray JisToSjis(const QByteArray& jis);
// ISO-2022-JP bytes straight to text.
QString decodeIso2022Jp(const QByteArray& jis);
// True when the bytes contain an ISO-2022-JP escape into a double-byte set.
bool looksLikeIso2022Jp(const QByteArray& bytes);

// Bytes in the charset a mail declares for them, whatever the letter case of
// the label. Japanese mail's Shift_JIS names are read as CP932 and
// ISO-2022-JP through the Shift-JIS mapping, so Windows' extensions (①, ㈱, 髙,
// ～) survive; an empty, unknown or lying label falls back to detection.
// Headers, parameter values and bodies all decode through this one function.
QString decodeInCharset(const QByteArray& bytes, QByteArray charset);

// Text of unknown encoding: a byte-order mark (UTF-8, UTF-16) wins, then
// ISO-2022-JP escapes, then valid UTF-8; anything else is read as CP932.
QString decodeDetected(const QByteArray& bytes);

// Text files written the Windows way: UTF-8 with a byte-order mark.
QByteArray utf8WithBom(const QString& text);
// Drops a UTF-8 byte-order mark and decodes the rest as UTF-8.
QString decodeUtf8(const QByteArray& bytes);

}  // namespace korvessa
