#pragma once
// A pull reader over a TNEF stream (MS-OXTNEF): the caller asks for the next
// attribute, reads as much of its value as it wants, and the reader seeks
// past the rest. Every byte read through it counts towards the attribute's
// checksum. The stream must be seekable and is never read backwards.
#include "mailread/tnef/TnefAttributeConsts.h"
#include "mailread/tnef/TnefEncoding.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

class QIODevice;

namespace korvessa {

class TTnefReader {
public:
    // Reads and checks the stream's header at once.
    explicit TTnefReader(QIODevice& AInputStream);
    TTnefReader(const TTnefReader&) = delete;
    TTnefReader& operator=(const TTnefReader&) = delete;

    // Moves to the next attribute; false at the end of the stream.
    bool nextAttribute();

    quint8 readByte();
    quint16 readInt16();
    quint32 readInt32();
    QByteArray readBytes(qint64 count);
    // Copies `count` bytes to `destination` a chunk at a time.
    void readBytes(QIODevice& destination, qint64 count);
    // Reads and drops `count` bytes (they still count towards the checksum).
    void skipBytes(qint64 count);
    // A GUID stored with its first three fields little-endian.
    QUuid readGuid();
    // The whole attribute value as text; one trailing zero byte is dropped.
    QString readString();
    const TTnefEncoding& getEncoding() const { return FEncoding; }
    // Compares the stored checksum with the bytes read, but only when the
    // whole value has been read; otherwise it does nothing.
    void validateChecksum();

    qint64 rawReadPosition() const;
    // Bytes of the current attribute's value that lie after the position
    // (negative once more than the value has been read).
    qint64 attributeBytesLeft() const;
    // Bytes of the stream that lie after the position.
    qint64 streamBytesLeft() const;
    // Refuses `count` items of at least `leastBytes` each that the current
    // attribute, or the stream, cannot hold.
    void requireRoomFor(qint64 count, qint64 leastBytes) const;

    TTnefAttributeLevel attributeLevel() const { return FAttributeLevel; }
    TTnefAttributeTag attributeTag() const { return FAttributeTag; }
    qint32 attributeLength() const { return FAttributeLength; }
    quint32 tnefVersion() const { return FTnefVersion; }
    quint32 oemCodePage() const { return FOemCodePage; }
    quint16 attachmentKey() const { return FAttachmentKey; }

private:
    void readExactly(char* data, qint64 count);
    void requireAvailable(qint64 count) const;
    void skipRestOfAttribute();
    void loadReaderAttributes();

    QIODevice& FInputStream;
    // Taken once: asking a file for its size costs a system call each time.
    qint64 FStreamSize;
    TTnefAttributeLevel FAttributeLevel = TTnefAttributeLevel::alMessage;
    TTnefAttributeTag FAttributeTag = TTnefAttributeTag::agNull;
    qint32 FAttributeLength = 0;
    qint64 FAttributeValueStart = 0;
    quint32 FTnefVersion = 0;
    quint32 FOemCodePage = 0;
    quint16 FChecksum = 0;
    quint16 FAttachmentKey = 0;
    TTnefEncoding FEncoding{0};
};

}  // namespace korvessa
