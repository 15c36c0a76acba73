/*
 * Walks a property list with two nested cursors over the TTnefReader. The property index runs
 * against a count read on the first nextProperty(), and the value index runs against a count read
 * on the first nextValue(). FPropertyValueStart marks where the current value's laid-out bytes
 * begin, so moving on skips whatever the caller left unread. Every byte still passes through the
 * TTnefReader, so skipped bytes count towards the checksum checked after the last property.
 */
#include "mailread/tnef/TnefPropertyReader.h"

#include "mailread/tnef/TnefError.h"
#include "mailread/tnef/TnefReader.h"

#include <algorithm>

namespace korvessa {
namespace {

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8 and 0 stays 0.
qint64 paddedTo4(qint64 length) {
    return (length + 3) & ~qint64(3);
}

// Fewest bytes one value of the type can take in the stream; a value of
// size 0 is counted as 1 so that a count can never run on without end.
qint64 leastValueBytes(TTnefPropertyType type) {
    if (isVariableLength(type)) return 4;
    return std::max(fixedValueSize(type), 1);
}

QByteArray withoutTrailingZeros(QByteArray bytes) {
    qsizetype size = bytes.size();
    while (size > 0 && bytes[size - 1] == '\0') --size;
    bytes.truncate(size);
    return bytes;
}

}  // namespace

bool TTnefPropertyReader::nextProperty() {
    // Drains the values the previous property left, so the stream sits on the next tag.
    // FPropertyValueStart is 0 only before the first property.
    if (FPropertyValueStart != 0)
        while (nextValue()) {
        }
    if (FPropertyCount < 0) {
        const auto count = static_cast<qint32>(FReader.readInt32());
        if (count < 0) throw TnefError(tneftext::kInvalidPropertyCount);
        // Each property takes at least its type and id; a count the attribute
        // cannot hold is refused before it is walked.
        FReader.requireRoomFor(count, 4);
        FPropertyCount = count;
    }
    if (FPropertyIndex >= FPropertyCount) {
        FReader.validateChecksum();
        return false;
    }
    FValueCount = -1;
    FValueIndex = 0;
    FValueLength = 0;
    FValueDataLength = 0;
    const quint16 type = FReader.readInt16();
    const quint16 id = FReader.readInt16();
    FPropertyTag.emplace(type, id);
    FPropertyName.reset();
    if (FPropertyTag->isNamed()) readPropertyName();
    FPropertyValueStart = FReader.rawReadPosition();
    ++FPropertyIndex;
    return true;
}

void TTnefPropertyReader::readPropertyName() {
    const QUuid guid = FReader.readGuid();
    switch (FReader.readInt32()) {
    case 0: FPropertyName.emplace(guid, FReader.readInt32()); break;
    case 1: {
        const qint64 length = FReader.readInt32();
        // The stored length excludes the padding, but the stream holds the name padded to 4, so
        // the padded amount is read. For example, a length of 10 reads 12 bytes.
        FPropertyName.emplace(guid, decodeUtf16LeText(FReader.readBytes(paddedTo4(length))));
        break;
    }
    default: throw TnefError(tneftext::kInvalidNameId);
    }
}

void TTnefPropertyReader::skipRestOfValue() {
    const qint64 end = FPropertyValueStart + FValueLength;
    const qint64 position = FReader.rawReadPosition();
    if (position > end) throw TnefError(tneftext::kPropertyOverread);
    FReader.skipBytes(end - position);
}

void TTnefPropertyReader::readValueCount() {
    const TTnefPropertyType type = FPropertyTag->propertyType();
    if (!FPropertyTag->isMultiValued() && !isVariableLength(type)) {
        FValueCount = 1;
        return;
    }
    FValueCount = FReader.readInt32();
    FReader.requireRoomFor(FValueCount, leastValueBytes(type));
    // Moves the value start past the count, so skipRestOfValue measures from the first value and
    // not from the tag.
    FPropertyValueStart = FReader.rawReadPosition();
}

bool TTnefPropertyReader::nextValue() {
    // From the second call on, whatever the previous value left unread, padding included, is
    // skipped so the stream sits on the next value's length or bytes.
    if (FValueIndex > 0) skipRestOfValue();
    if (FValueCount < 0) readValueCount();
    if (FValueIndex >= FValueCount) return false;
    const TTnefPropertyType type = FPropertyTag->propertyType();
    if (type == TTnefPropertyType::ptMultiValued) throw TnefError(tneftext::kInvalidPropertyType);
    if (isVariableLength(type)) {
        FValueDataLength = FReader.readInt32();
        FValueLength = paddedTo4(FValueDataLength);
    } else {
        // For example, a ptLong value has both lengths 4, and a ptString8 value of length 5 has a
        // data length of 5 and a laid-out length of 8.
        FValueLength = FValueDataLength = fixedValueSize(type);
    }
    FPropertyValueStart = FReader.rawReadPosition();
    ++FValueIndex;
    return true;
}

QString TTnefPropertyReader::readStringValue() {
    switch (FPropertyTag->propertyType()) {
    case TTnefPropertyType::ptString8:
    case TTnefPropertyType::ptBinary:
        // Narrow text is decoded with the code page that the stream's agOemCodepage attribute set.
        // Trailing zero bytes, the terminator and the padding, are dropped before decoding.
        return FReader.getEncoding().decode(withoutTrailingZeros(readBytes(FValueLength)));
    case TTnefPropertyType::ptUnicode: return decodeUtf16LeText(readBytes(FValueLength));
    default: throw TnefError(tneftext::kInvalidPropertyValue);
    }
}

QByteArray TTnefPropertyReader::readBytes(qint64 count) {
    return FReader.readBytes(count);
}

void TTnefPropertyReader::readBytes(QIODevice& destination, qint64 count) {
    FReader.readBytes(destination, count);
}

QUuid TTnefPropertyReader::readGuid() {
    return FReader.readGuid();
}

}  // namespace korvessa
