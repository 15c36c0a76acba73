#pragma once
// Loaders for the value of the current property: construct on the property
// reader (and on the stream that receives the data, where there is one),
// call load(), read the field. Each takes the property's first value.
#include <QString>
#include <QUuid>

class QIODevice;

namespace korvessa {

class TTnefPropertyReader;

class TTnefProperty {
public:
    explicit TTnefProperty(TTnefPropertyReader& reader) : FPropertyReader(reader) {}
    virtual ~TTnefProperty() = default;
    TTnefProperty(const TTnefProperty&) = delete;
    TTnefProperty& operator=(const TTnefProperty&) = delete;
    virtual void load() = 0;

protected:
    TTnefPropertyReader& FPropertyReader;
};

class TAttachStringProperty : public TTnefProperty {
public:
    using TTnefProperty::TTnefProperty;
    void load() override;
    const QString& value() const { return FValue; }

private:
    QString FValue;
};

// The value's bytes as the stream holds them, padding included.
class TAttachStreamProperty : public TTnefProperty {
public:
    TAttachStreamProperty(TTnefPropertyReader& reader, QIODevice& content) : TTnefProperty(reader), FContent(content) {}
    void load() override;

private:
    QIODevice& FContent;
};

// Compressed RTF is kept compressed.
class TMapiRtfCompressedProperty : public TAttachStreamProperty {
public:
    using TAttachStreamProperty::TAttachStreamProperty;
};

// An attachment's data: the value's own bytes without the padding. An
// embedded object (ptObject) starts with the 16-byte GUID of its interface,
// which is kept apart from the data.
class TAttachDataProperty : public TTnefProperty {
public:
    TAttachDataProperty(TTnefPropertyReader& reader, QIODevice& content) : TTnefProperty(reader), FContent(content) {}
    void load() override;
    const QUuid& guid() const { return FGuid; }

private:
    QIODevice& FContent;
    QUuid FGuid;
};

}  // namespace korvessa
