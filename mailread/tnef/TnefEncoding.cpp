/*
 * Chooses the converter for a stream's 8-bit strings from its code page, using CP932 when none
 * fits, and decodes UTF-16LE property text.
 */
#include "mailread/tnef/TnefEncoding.h"

#include "app/TextCodec.h"

#include <QStringDecoder>

namespace korvessa {
namespace {

// Code pages whose converter name is not simply "windows-N".
QByteArray charsetForCodePage(quint32 codePage) {
    switch (codePage) {
    case 0:
    case 932: return {};  // CP932 through the program's own converter
    case 65001: return QByteArrayLiteral("UTF-8");
    case 1200: return QByteArrayLiteral("UTF-16LE");
    case 1201: return QByteArrayLiteral("UTF-16BE");
    case 20127: return QByteArrayLiteral("US-ASCII");
    case 20866: return QByteArrayLiteral("KOI8-R");
    case 21866: return QByteArrayLiteral("KOI8-U");
    case 50220:
    case 50221:
    case 50222: return QByteArrayLiteral("ISO-2022-JP");
    case 51932:
    case 20932: return QByteArrayLiteral("EUC-JP");
    case 936: return QByteArrayLiteral("GBK");
    case 950: return QByteArrayLiteral("Big5");
    case 54936: return QByteArrayLiteral("GB18030");
    case 28603: return QByteArrayLiteral("ISO-8859-13");
    case 28605: return QByteArrayLiteral("ISO-8859-15");
    default: break;
    }
    // Example: 28595 gives "ISO-8859-5"; a code page not listed above, such as 1252, gives
    // "windows-1252".
    if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + QByteArray::number(codePage - 28590);
    return "windows-" + QByteArray::number(codePage);
}

}  // namespace

TTnefEncoding::TTnefEncoding(quint32 codePage) : charset_(charsetForCodePage(codePage)) {
    // A name the Qt decoder cannot open is cleared, which sends decode() to the CP932 fallback.
    if (!charset_.isEmpty() && !QStringDecoder(charset_.constData()).isValid()) charset_.clear();
}

QString TTnefEncoding::decode(const QByteArray& bytes) const {
    if (charset_.isEmpty()) return decodeCp932(bytes);
    // A new decoder per call, so no partial character carries over from one string to the next.
    QStringDecoder decoder(charset_.constData());
    return decoder.decode(bytes);
}

QString decodeUtf16LeText(const QByteArray& bytes) {
    qsizetype size = bytes.size() & ~qsizetype(1);
    while (size >= 2 && bytes[size - 1] == '\0' && bytes[size - 2] == '\0') size -= 2;
    // A leading byte order mark is kept as a character rather than stripped.
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.constData(), size));
}

}  // namespace korvessa
