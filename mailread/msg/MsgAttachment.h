#pragma once
// One attachment of a .msg item: a file kept by value, an embedded item
// (saved as a .msg file of its own), an OLE object, or a link to a file
// elsewhere, which has no content to save.
#include "mailread/GObjectPtr.h"
#include "mailread/msg/MsgPropertyBag.h"
#include "mailread/msg/OutlookItem.h"

namespace korvessa {

class MsgAttachment : public OutlookAttachment {
public:
    // `nameIds` (may be null) is the named-property map of the file, which an
    // embedded item saved on its own takes along.
    MsgAttachment(GObjectPtr<GsfInfile> storage, const TTnefEncoding& encoding, GsfInfile* nameIds,
                  qint64 sizeLimit);

    QString text() const override { return text_; }
    QString GetProperty(quint32 tag) const override;
    bool hasContent() const override;
    void SaveAsFile(const QString& path) const override;

private:
    QString listedName(const TTnefEncoding& encoding) const;

    GObjectPtr<GsfInfile> storage_;
    MsgPropertyBag properties_;
    GsfInfile* nameIds_;
    qint32 method_;
    QString text_;
};

}  // namespace korvessa
