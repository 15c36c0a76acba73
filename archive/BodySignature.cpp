#include "archive/BodySignature.h"

#include <QList>
#include <atomic>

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

char32_t caseKey(char32_t c) {
    const QString s = QString::fromUcs4(&c, 1);
    const QString upper = s.toUpper(), lower = s.toLower();
    if (upper == s && lower == s) return c;
    for (const QString& other : {upper, lower})
        if (other.size() == 1 && other[0].unicode() < 0x80) return asciiUpper(other[0].unicode());
    return kCasedLetter;
}

// Case conversion builds strings, and a body runs to thousands of
// characters: the keys of the Basic Multilingual Plane are worked out once
// per process and looked up after that. A slot holds its key plus one, so
// that zero means not yet known; threads that meet a character first at the
// same time store the same key, so relaxed order suffices.
char32_t searchKey(char32_t c) {
    if (c < 0x80) return asciiUpper(c);
    if (c > 0xFFFF) return caseKey(c);
    static std::atomic<char32_t> known[0x10000];
    const char32_t stored = known[c].load(std::memory_order_relaxed);
    if (stored != 0) return stored - 1;
    const char32_t key = caseKey(c);
    known[c].store(key + 1, std::memory_order_relaxed);
    return key;
}

QList<char32_t> searchKeys(const QString& text) {
    const QList<uint> points = text.toUcs4();
    QList<char32_t> keys;
    keys.reserve(points.size());
    for (const uint c : points) keys << searchKey(c);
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
