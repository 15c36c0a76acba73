#pragma once
// An Outlook item read from its .msg compound file: the item's properties
// and bodies, and its attachments, answered the way Outlook answers them.
#include "mailread/GObjectPtr.h"
#include "mailread/msg/MsgPropertyBag.h"
#include "mailread/msg/OutlookItem.h"

#include <optional>
#include <vector>

class QIODevice;

namespace korvessa {

class MsgAttachment;

class MsgItem : public OutlookItem {
public:
    // Throws MsgError when `path` is not a readable .msg file.
    static std::unique_ptr<MsgItem> open(const QString& path);
    ~MsgItem() override;

    QString GetProperty(quint32 tag) const override;
    QDateTime ReceivedTime() const override;
    QString Subject() const override;
    QString body() const override;
    QString htmlbody() const override;
    int AttachmentsCount() const override;
    const OutlookAttachment& AttachmentsItem(int index) const override;

    // The RTF body, decompressed; empty when the item has none.
    const QByteArray& rtfBody() const;

private:
    MsgItem(GObjectPtr<GsfInput> file, GObjectPtr<GsfInfile> root, GObjectPtr<GsfInfile> nameIds);

    GObjectPtr<GsfInput> file_;
    GObjectPtr<GsfInfile> root_;
    GObjectPtr<GsfInfile> nameIds_;  // the named-property map embedded items share
    MsgPropertyBag properties_;
    std::vector<std::unique_ptr<MsgAttachment>> attachments_;
    mutable std::optional<QByteArray> rtf_;
};

// Whether `file`, open for reading, begins as a compound file does: the
// container of an Outlook item, whatever the file's name says.
bool startsAsCompoundFile(QIODevice& file);

// Opens items from files; the reader's stand-in for Outlook's namespace.
class MsgNamespace : public OutlookNamespace {
public:
    std::unique_ptr<OutlookItem> OpenSharedItem(const QString& path) override { return MsgItem::open(path); }
};

}  // namespace korvessa
