#include "archive/BodySignature.h"

#include <QList>

namespace korvessa {
namespace {

constexpr unsigned kBits = kBodySignatureBytes * kBodySignatureBitsPerByte;
constexpr char kEmptyByte = 0x40;
// Cased letters outside ASCII share one key, unless their other case is an
// ASCII letter (ı, ſ, the Kelvin sign), which they then stand for: the
// database's case rules for them need not match ours, and a shared key can
// only let more bodies through, never fewer.
constexpr char32_t kCasedLetter = 0x110000;

char32_t asciiUpper(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

char32_t searchKey(char32_t c) {
    if (c < 0x80) return asciiUpper(c);
    const QString s = QString::fromUcs4(&c, 1);
    const QString upper = s.toUpper(), lower = s.toLower();
    if (upper == s && lower == s) return c;
    for (const QString& other : {upper, lower})
        if (other.size() == 1 && other[0].unicode() < 0x80) return asciiUpper(other[0].unicode());
    return kCasedLetter;
}

QList<char32_t> searchKeys(const QString& text) {
    QList<char32_t> keys;
    for (char32_t c : text.toUcs4()) keys << searchKey(c);
    return keys;
}

unsigned mix(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<unsigned>(x % kBits);
}

unsigned charBit(char32_t c) {
    return mix(static_cast<quint64>(c) * 2 + 1);
}

unsigned pairBit(char32_t a, char32_t b) {
    return mix((static_cast<quint64>(a) << 32 | b) * 2);
}

template <class Visit>
void forEachBit(const QList<char32_t>& keys, Visit visit) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        visit(charBit(keys[i]));
        if (i + 1 < keys.size()) visit(pairBit(keys[i], keys[i + 1]));
    }
}

}  // namespace

QByteArray bodySignature(const QString& body) {
    QByteArray signature(kBodySignatureBytes, kEmptyByte);
    forEachBit(searchKeys(body), [&](unsigned bit) {
        char& byte = signature[bit / kBodySignatureBitsPerByte];
        byte = static_cast<char>(byte | (1 << (bit % kBodySignatureBitsPerByte)));
    });
    return signature;
}

std::map<int, unsigned> requiredSignatureBits(const QString& word) {
    std::map<int, unsigned> bytes;
    forEachBit(searchKeys(word), [&](unsigned bit) {
        bytes[static_cast<int>(bit / kBodySignatureBitsPerByte)] |= 1u << (bit % kBodySignatureBitsPerByte);
    });
    return bytes;
}

}  // namespace korvessa
