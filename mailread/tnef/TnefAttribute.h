#pragma once
// Loaders for single attributes: construct on the reader (and on the stream
// that receives the data, where there is one), call load(), read the field.
#include "mailread/tnef/TnefPropertyReader.h"

#include <QString>

class QIODevice;

namespace korvessa {

class TTnefReader;

class TTnefAttribute {
public:
    explicit TTnefAttribute(TTnefReader& reader) : FReader(reader) {}
    virtual ~TTnefAttribute() = default;
    TTnefAttribute(const TTnefAttribute&) = delete;
    TTnefAttribute& operator=(const TTnefAttribute&) = delete;
    virtual void load() = 0;

protected:
    TTnefReader& FReader;
};

class TTnefVersionAttribute : public TTnefAttribute {
public:
    using TTnefAttribute::TTnefAttribute;
    void load() override;
    quint32 tnefVersion() const { return FTnefVersion; }

private:
    quint32 FTnefVersion = 0;
};

class TTnefOemCodePageAttribute : public TTnefAttribute {
public:
    using TTnefAttribute::TTnefAttribute;
    void load() override;
    quint32 oemCodePage() const { return FOemCodePage; }

private:
    quint32 FOemCodePage = 0;
};

class TAttachTitleAttribute : public TTnefAttribute {
public:
    using TTnefAttribute::TTnefAttribute;
    void load() override;
    const QString& title() const { return FTitle; }

private:
    QString FTitle;
};

// An attribute whose value is a MAPI property list, walked by its own
// property reader on the same stream.
class TPropertyListAttribute : public TTnefAttribute {
public:
    explicit TPropertyListAttribute(TTnefReader& reader) : TTnefAttribute(reader), FPropertyReader(reader) {}
    void load() override {}
    TTnefPropertyReader& propertyReader() { return FPropertyReader; }

private:
    TTnefPropertyReader FPropertyReader;
};

class TAttachmentAttribute : public TPropertyListAttribute {
public:
    using TPropertyListAttribute::TPropertyListAttribute;
};

class TMapiPropertiesAttribute : public TPropertyListAttribute {
public:
    using TPropertyListAttribute::TPropertyListAttribute;
};

// Copies the attribute's whole value into a stream it does not own.
class TAttachDataAttribute : public TTnefAttribute {
public:
    TAttachDataAttribute(TTnefReader& reader, QIODevice& content) : TTnefAttribute(reader), FContent(content) {}
    void load() override;

private:
    QIODevice& FContent;
};

}  // namespace korvessa
