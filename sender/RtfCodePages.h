#pragma once
// Windows code pages as RTF names them, and decoding of their bytes.
#include <QByteArray>
#include <QString>

namespace korvessa {

// The code page of an RTF font charset (\fcharsetN); 0 when the charset
// means "the document's own code page".
int codePageForCharset(int charset);

// Bytes of a Windows code page as text; bytes the code page does not define
// become U+FFFD, and an unknown code page is read as Latin-1.
QString decodeCodePage(const QByteArray& bytes, int codePage);
// One character in a code page, or nothing when the code page lacks it.
QByteArray encodeCodePageStrict(const QString& character, int codePage);

}  // namespace korvessa
