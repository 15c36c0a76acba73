#pragma once
// Walks the MAPI property list that is the value of agMapiProperties or
// agAttachment, property by property and value by value. It belongs to one
// attribute; whatever it leaves unread is skipped by the next nextProperty()
// or, for the rest of the list, by the reader's next nextAttribute().
#include "mailread/tnef/TnefPropertyName.h"
#include "mailread/tnef/TnefPropertyTag.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace korvessa {

class TTnefReader;

class TTnefPropertyReader {
public:
    explicit TTnefPropertyReader(TTnefReader& reader) : FReader(reader) {}
    TTnefPropertyReader(const TTnefPropertyReader&) = delete;
    TTnefPropertyReader& operator=(const TTnefPropertyReader&) = delete;

    // Moves to the next property; false after the last, when the list's
    // checksum has been verified.
    bool nextProperty();
    // Moves to the next value of the current property; false after the last.
    bool nextValue();
    // The current value as text (ptString8, ptBinary, ptUnicode only).
    QString readStringValue();
    QByteArray readBytes(qint64 count);
    void readBytes(QIODevice& destination, qint64 count);
    QUuid readGuid();

    // Valid after nextProperty() returned true.
    const TTnefPropertyTag& propertyTag() const { return *FPropertyTag; }
    // Empty for a property that is not named.
    const std::optional<TTnefPropertyName>& propertyName() const { return FPropertyName; }
    qint64 valueCount() const { return FValueCount; }
    // The current value's length as the stream lays it out: a variable-length
    // value is rounded up to a multiple of 4, its padding included.
    qint64 valueLength() const { return FValueLength; }
    // The length of the current value's own bytes, without the padding.
    qint64 valueDataLength() const { return FValueDataLength; }

private:
    void skipRestOfValue();
    void readValueCount();
    void readPropertyName();

    TTnefReader& FReader;
    qint64 FPropertyCount = -1;
    qint64 FPropertyIndex = 0;
    qint64 FValueIndex = 0;
    qint64 FValueCount = -1;
    qint64 FValueLength = 0;
    qint64 FValueDataLength = 0;
    qint64 FPropertyValueStart = 0;
    std::optional<TTnefPropertyTag> FPropertyTag;
    std::optional<TTnefPropertyName> FPropertyName;
};

}  // namespace korvessa
