/*
 * Chooses how an item's text bytes become Unicode. For 8-bit string properties it takes the
 * message code page, then the locale's ANSI code page, then a usable internet code page. For an
 * HTML body, a charset named in the HTML's own <meta> outranks the item's properties.
 */
#include "mailread/msg/MsgCodePage.h"

#include "app/TextCodec.h"
#include "mailread/msg/MsgPropertyTags.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace korvessa {
namespace {

constexpr quint16 kMessageLocaleId = 0x3FF1;

// Internet charsets that 8-bit strings are never stored in: the 7-bit ones
// (US-ASCII, ISO-2022-JP) describe the mail sent, not the text kept.
bool isSevenBit(quint32 codePage) {
    return codePage == 20127 || (codePage >= 50220 && codePage <= 50222);
}

// Zero or negative values count as missing, so a stored -1 falls through to the next source.
std::optional<quint32> positive(const std::optional<qint32>& value) {
    if (!value || *value <= 0) return std::nullopt;
    return static_cast<quint32>(*value);
}

// The charset a <meta> tag near the top of the HTML names.
QByteArray metaCharset(const QByteArray& html) {
    // The bytes are read as Latin-1 so that each byte maps to one character. Quotes and
    // backslashes may precede the name, which is returned lowercased; for example,
    // charset="Shift_JIS" gives shift_jis.
    static const QRegularExpression pattern(QStringLiteral(R"(charset\s*=\s*[\\"']*([A-Za-z0-9_.:-]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromLatin1(html.left(4096)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

}  // namespace

quint32 ansiCodePageForLocale(quint32 localeId) {
    // The low ten bits of a locale id are its primary language: 1041 = 0x411 gives 0x11 and so
    // 932. Languages not listed fall to 1252.
    const quint32 language = localeId & 0x3FF;
    switch (language) {
    case 0x11: return 932;
    case 0x04: return (localeId == 2052 || localeId == 4100) ? 936 : 950;
    case 0x12: return 949;
    case 0x1E: return 874;
    case 0x19: case 0x22: case 0x23: case 0x02: case 0x2F: case 0x3F: case 0x40: case 0x44: case 0x50: return 1251;
    case 0x1A: return (localeId == 0x0C1A || localeId == 0x1C1A) ? 1251 : 1250;
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x24: case 0x1C: return 1250;
    case 0x08: return 1253;
    case 0x1F: case 0x2C: return 1254;
    case 0x0D: return 1255;
    case 0x01: case 0x29: case 0x20: return 1256;
    case 0x25: case 0x26: case 0x27: return 1257;
    case 0x2A: return 1258;
    default: return 1252;
    }
}

quint32 stringCodePage(const MsgPropertyBag& item) {
    if (const auto message = positive(item.integer(mapi::kMessageCodepage))) return *message;
    if (const auto locale = positive(item.integer(kMessageLocaleId))) return ansiCodePageForLocale(*locale);
    if (const auto internet = positive(item.integer(mapi::kInternetCodepage)); internet && !isSevenBit(*internet))
        return *internet;
    // With no usable source, CP932 is used, which matches the bag's default encoding.
    return 932;
}

QString decodeHtmlBody(const QByteArray& html, const MsgPropertyBag& item, const TTnefEncoding& strings) {
    const QByteArray named = metaCharset(html);
    if (named == "shift_jis" || named == "x-sjis" || named == "windows-31j" || named == "cp932")
        return decodeCp932(html);
    if (named == "iso-2022-jp") return decodeIso2022Jp(html);
    // A name that Qt has no decoder for falls through to the item's properties, as if no charset
    // had been named.
    if (!named.isEmpty()) {
        QStringDecoder decoder(named.constData());
        if (decoder.isValid()) return decoder.decode(html);
    }
    const auto internet = positive(item.integer(mapi::kInternetCodepage));
    if (internet && isSevenBit(*internet)) return decodeDetected(html);
    return internet ? TTnefEncoding(*internet).decode(html) : strings.decode(html);
}

}  // namespace korvessa
