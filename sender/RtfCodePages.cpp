/*
 * Converts RTF text between code-page bytes and QString. An RTF charset number maps to a Windows
 * code page, 0 when unlisted. Code page 932 decodes through the CP932 decoder; other code pages go
 * through convertCharset under an iconv-style name.
 */
#include "sender/RtfCodePages.h"

#include "app/TextCodec.h"

#include <QHash>

namespace korvessa {
namespace {

QByteArray iconvName(int codePage) {
    // 10000 is named MACINTOSH; any other number gets a "CP" prefix, for example 1252 gives
    // "CP1252".
    return codePage == 10000 ? QByteArrayLiteral("MACINTOSH") : "CP" + QByteArray::number(codePage);
}

}  // namespace

int codePageForCharset(int charset) {
    static const QHash<int, int> table{{0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361},
                                       {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258},
                                       {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},
                                       {238, 1250}, {255, 437}};
    return table.value(charset, 0);
}

QString decodeCodePage(const QByteArray& bytes, int codePage) {
    if (codePage == 932) return decodeCp932(bytes);
    const QByteArray name = iconvName(codePage);
    if (const auto utf8 = convertCharset(bytes, name.constData(), "UTF-8")) return QString::fromUtf8(*utf8);
    // Converting a plain "a" tells an unusable code-page name apart from bad bytes. When even that
    // fails, the bytes are read as Latin-1.
    if (!convertCharset(QByteArrayLiteral("a"), name.constData(), "UTF-8")) return QString::fromLatin1(bytes);
    // Some byte is undefined in the code page: decode byte by byte.
    QString text;
    for (const char byte : bytes) {
        const auto one = convertCharset(QByteArray(1, byte), name.constData(), "UTF-8");
        // Each byte that cannot be converted on its own becomes U+FFFD.
        text += one ? QString::fromUtf8(*one) : QString(QChar(0xFFFD));
    }
    return text;
}

QByteArray encodeCodePageStrict(const QString& character, int codePage) {
    // Gives an empty array when the character has no encoding in the code page.
    return convertCharset(character.toUtf8(), "UTF-8", iconvName(codePage).constData()).value_or(QByteArray());
}

}  // namespace korvessa
