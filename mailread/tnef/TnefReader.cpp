/*
 * Reads a TNEF stream attribute by attribute. The constructor checks the signature and takes the
 * attachment key. Each nextAttribute() then seeks past what is left of the previous attribute and
 * its checksum, reads the level, tag and length, and restarts the running checksum. All reads go
 * through readExactly, which adds every byte to that checksum, and a length taken from the stream
 * is checked against the bytes left. The reader loads message-level version and code page
 * attributes itself.
 */
#include "mailread/tnef/TnefReader.h"

#include "mailread/tnef/TnefAttribute.h"
#include "mailread/tnef/TnefError.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>

namespace korvessa {
namespace {

constexpr quint32 kSignature = 0x223E9F78;
// Attribute data never passes through memory in larger pieces than this.
constexpr qint64 kChunkSize = 4096;

// Adds the bytes modulo 65536 onto a running sum. For example, 0xFFFF plus a byte 0x02 wraps to
// 0x0001.
quint16 sumOf(const char* data, qint64 count, quint16 sum) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    unsigned int total = sum;
    for (qint64 i = 0; i < count; ++i) total += bytes[i];
    return static_cast<quint16>(total);
}

}  // namespace

TTnefReader::TTnefReader(QIODevice& AInputStream) : FInputStream(AInputStream), FStreamSize(AInputStream.size()) {
    if (readInt32() != kSignature) throw TnefError(tneftext::kInvalidFormat);
    FAttachmentKey = readInt16();
}

qint64 TTnefReader::rawReadPosition() const {
    return FInputStream.pos();
}

qint64 TTnefReader::attributeBytesLeft() const {
    return FAttributeValueStart + FAttributeLength - rawReadPosition();
}

qint64 TTnefReader::streamBytesLeft() const {
    return FStreamSize - rawReadPosition();
}

void TTnefReader::requireAvailable(qint64 count) const {
    // A length from the stream is checked before anything is allocated for it.
    if (count < 0 || count > streamBytesLeft()) throw TnefError(tneftext::kStreamEnded);
}

void TTnefReader::requireRoomFor(qint64 count, qint64 leastBytes) const {
    // Both checks use the product, so 1000 items of at least 4 bytes need 4000 bytes left in the
    // attribute and 4000 in the stream.
    if (count * leastBytes > attributeBytesLeft()) throw TnefError(tneftext::kAttributeOverread);
    if (count * leastBytes > streamBytesLeft()) throw TnefError(tneftext::kStreamEnded);
}

void TTnefReader::readExactly(char* data, qint64 count) {
    if (FInputStream.read(data, count) != count) throw TnefError(tneftext::kStreamEnded);
    FChecksum = sumOf(data, count, FChecksum);
}

quint8 TTnefReader::readByte() {
    char byte = 0;
    readExactly(&byte, 1);
    return static_cast<quint8>(byte);
}

quint16 TTnefReader::readInt16() {
    char bytes[2];
    readExactly(bytes, 2);
    return qFromLittleEndian<quint16>(bytes);
}

quint32 TTnefReader::readInt32() {
    char bytes[4];
    readExactly(bytes, 4);
    return qFromLittleEndian<quint32>(bytes);
}

QByteArray TTnefReader::readBytes(qint64 count) {
    requireAvailable(count);
    QByteArray bytes(count, Qt::Uninitialized);
    readExactly(bytes.data(), count);
    return bytes;
}

void TTnefReader::readBytes(QIODevice& destination, qint64 count) {
    requireAvailable(count);
    char chunk[kChunkSize];
    while (count > 0) {
        const qint64 n = std::min(count, kChunkSize);
        readExactly(chunk, n);
        if (destination.write(chunk, n) != n) throw TnefError(destination.errorString());
        count -= n;
    }
}

void TTnefReader::skipBytes(qint64 count) {
    requireAvailable(count);
    char chunk[kChunkSize];
    while (count > 0) {
        const qint64 n = std::min(count, kChunkSize);
        readExactly(chunk, n);
        count -= n;
    }
}

QUuid TTnefReader::readGuid() {
    const QByteArray b = readBytes(16);
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    // QUuid takes its first three fields as integers, so converting them from little-endian
    // restores the stored byte order. The last eight bytes are taken as they stand.
    return QUuid(qFromLittleEndian<quint32>(p), qFromLittleEndian<quint16>(p + 4), qFromLittleEndian<quint16>(p + 6),
                 p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
}

QString TTnefReader::readString() {
    QByteArray bytes = readBytes(FAttributeLength);
    if (bytes.endsWith('\0')) bytes.chop(1);
    return FEncoding.decode(bytes);
}

void TTnefReader::validateChecksum() {
    // The next 16-bit word is the stored checksum only when the position sits exactly at the
    // value's end. The sum is copied first because readInt16 adds its own two bytes to FChecksum.
    if (attributeBytesLeft() != 0) return;
    const quint16 computed = FChecksum;
    if (readInt16() != computed) throw TnefError(tneftext::kInvalidChecksum);
}

void TTnefReader::skipRestOfAttribute() {
    // FAttributeValueStart is 0 only before the first attribute, when there is nothing to skip.
    if (FAttributeValueStart == 0) return;
    const qint64 end = FAttributeValueStart + FAttributeLength + 2;  // value, then checksum
    const qint64 position = rawReadPosition();
    if (position > end) throw TnefError(tneftext::kAttributeOverread);
    if (position == end) return;
    if (end > FStreamSize || !FInputStream.seek(end)) throw TnefError(tneftext::kSkipPastEnd);
}

bool TTnefReader::nextAttribute() {
    skipRestOfAttribute();
    // A stream that ends exactly at an attribute boundary ends the walk. One that ends inside an
    // attribute header throws from readExactly.
    if (rawReadPosition() >= FStreamSize) return false;
    switch (readByte()) {
    case 0x01: FAttributeLevel = TTnefAttributeLevel::alMessage; break;
    case 0x02: FAttributeLevel = TTnefAttributeLevel::alAttachment; break;
    default: throw TnefError(tneftext::kInvalidLevel);
    }
    FAttributeTag = attributeTagFromRaw(readInt32());
    FAttributeLength = static_cast<qint32>(readInt32());
    FAttributeValueStart = rawReadPosition();
    // The checksum covers only the value, so it restarts after the level, tag and length have been
    // read.
    FChecksum = 0;
    loadReaderAttributes();
    return true;
}

void TTnefReader::loadReaderAttributes() {
    if (FAttributeLevel != TTnefAttributeLevel::alMessage) return;
    if (FAttributeTag == TTnefAttributeTag::agTnefVersion) {
        TTnefVersionAttribute version(*this);
        version.load();
        FTnefVersion = version.tnefVersion();
    } else if (FAttributeTag == TTnefAttributeTag::agOemCodepage) {
        TTnefOemCodePageAttribute codePage(*this);
        codePage.load();
        FOemCodePage = codePage.oemCodePage();
        // Text read after this point, by readString and by ptString8 or ptBinary properties, is
        // decoded with this code page.
        FEncoding = TTnefEncoding(FOemCodePage);
    }
}

}  // namespace korvessa
