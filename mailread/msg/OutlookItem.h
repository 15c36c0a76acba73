#pragma once
// The reading operations the program asks of Outlook for a .msg item, in
// Outlook's own shape: an item opened from a file, its MAPI properties asked
// for by tag, its members and its attachments counted from 1.
#include <QDateTime>
#include <QString>
#include <memory>

namespace korvessa {

class OutlookAttachment {
public:
    virtual ~OutlookAttachment() = default;
    // The attachment's text value: the name it is listed under.
    virtual QString text() const = 0;
    // A text property by its tag (0x3703001F); empty when it is missing.
    virtual QString GetProperty(quint32 tag) const = 0;
    // False for a link to a file elsewhere, which has no content here.
    virtual bool hasContent() const = 0;
    // Writes the attachment's content to `path`; throws MsgError when it
    // has none (a link) or writing fails.
    virtual void SaveAsFile(const QString& path) const = 0;
};

class OutlookItem {
public:
    virtual ~OutlookItem() = default;
    // A text property by its tag (0x1035001F); empty when it is missing.
    virtual QString GetProperty(quint32 tag) const = 0;
    // Local time; invalid when the item carries no time at all.
    virtual QDateTime ReceivedTime() const = 0;
    virtual QString Subject() const = 0;
    virtual QString body() const = 0;
    // Empty when the item has no HTML body.
    virtual QString htmlbody() const = 0;
    virtual int AttachmentsCount() const = 0;
    // `index` counts from 1.
    virtual const OutlookAttachment& AttachmentsItem(int index) const = 0;
};

// Opens .msg files as items (GetNameSpace("MAPI").OpenSharedItem).
class OutlookNamespace {
public:
    virtual ~OutlookNamespace() = default;
    // Throws MsgError when the file is not a readable item.
    virtual std::unique_ptr<OutlookItem> OpenSharedItem(const QString& path) = 0;
};

// Saves an attachment into `folder` under its text value made safe as a
// file name, so that no name from an item reaches outside the folder.
// Returns the path written.
QString saveAttachmentInto(const OutlookAttachment& attachment, const QString& folder);

}  // namespace korvessa
