#include "mailread/msg/CompressedRtf.h"

#include "mailread/msg/MsgError.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <string>

namespace korvessa {
namespace {

constexpr quint32 kCompressed = 0x75465A4C;    // "LZFu"
constexpr quint32 kUncompressed = 0x414C454D;  // "MELA"
constexpr int kHeaderSize = 16;
constexpr int kDictionarySize = 4096;

// The dictionary every compressed body starts from: the RTF preamble that
// most bodies begin with, so that even their first bytes compress.
constexpr char kPreload[] =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern \\fscript "
    "\\fdecor MS Sans SerifSymbolArialTimes New RomanCourier{\\colortbl\\red0\\green0\\blue0\r\n\\par "
    "\\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
constexpr int kPreloadSize = sizeof(kPreload) - 1;
static_assert(kPreloadSize == 207);

// CRC-32 (reflected polynomial 0xEDB88320) as the format computes it: from
// zero and without the final inversion.
quint32 contentsCrc(const char* data, qsizetype size) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0;
    for (qsizetype i = 0; i < size; ++i) crc = table[(crc ^ static_cast<quint8>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

QByteArray asBytes(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QByteArray decompressRtf(const QByteArray& compressed) {
    if (compressed.size() < kHeaderSize) throw MsgError(msgtext::kRtfDamaged);
    const char* header = compressed.constData();
    const quint32 compSize = qFromLittleEndian<quint32>(header);
    const quint32 rawSize = qFromLittleEndian<quint32>(header + 4);
    const quint32 compType = qFromLittleEndian<quint32>(header + 8);
    const quint32 crc = qFromLittleEndian<quint32>(header + 12);
    // COMPSIZE counts the 12 header bytes after itself; some writers pad the
    // stream, so the stream may be longer, never shorter.
    if (compSize < 12 || compSize > quint32(compressed.size() - 4)) throw MsgError(msgtext::kRtfDamaged);
    const char* in = header + kHeaderSize;
    const qsizetype inSize = qsizetype(compSize) - 12;

    if (compType == kUncompressed) return QByteArray(in, std::min<qsizetype>(inSize, rawSize));
    if (compType != kCompressed || contentsCrc(in, inSize) != crc) throw MsgError(msgtext::kRtfDamaged);

    std::array<char, kDictionarySize> dictionary{};
    std::copy(kPreload, kPreload + kPreloadSize, dictionary.begin());
    int writeAt = kPreloadSize;
    std::string out;
    // A reference expands two bytes into at most 17, which bounds the output.
    out.reserve(static_cast<size_t>(std::min<qsizetype>(rawSize, inSize * 9)));
    const auto put = [&](char c) {
        out.push_back(c);
        dictionary[writeAt] = c;
        writeAt = (writeAt + 1) % kDictionarySize;
    };
    qsizetype at = 0;
    while (at < inSize) {
        const quint8 control = static_cast<quint8>(in[at++]);
        for (int bit = 0; bit < 8; ++bit) {
            if (at >= inSize) return asBytes(out);
            if (!(control & (1 << bit))) {
                put(in[at++]);
                continue;
            }
            if (at + 2 > inSize) throw MsgError(msgtext::kRtfDamaged);
            const quint16 reference = qFromBigEndian<quint16>(in + at);
            at += 2;
            const int offset = reference >> 4;
            const int length = (reference & 0xF) + 2;
            if (offset == writeAt) return asBytes(out);  // the end marker
            for (int i = 0; i < length; ++i) put(dictionary[(offset + i) % kDictionarySize]);
        }
    }
    return asBytes(out);
}

}  // namespace korvessa
