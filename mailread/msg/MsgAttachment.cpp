/*
 * Wraps one attachment storage of a .msg file. The constructor reads its property bag, takes the
 * attach method (by value when the property is missing) and settles the listed name once.
 * SaveAsFile chooses its output by method and data kind: an embedded item becomes a .msg file
 * carrying the shared named-property map, a binary value goes to a plain file, a storage is copied
 * as a compound file, and anything else throws with the listed name.
 */
#include "mailread/msg/MsgAttachment.h"

#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "mailread/msg/MsgStorageCopy.h"

#include <QFile>

namespace korvessa {
namespace {

// Returns the first listed property that exists and is not empty, so an empty long filename falls
// through to the short one; gives an empty QString when none qualifies.
QString nonEmpty(const MsgPropertyBag& properties, std::initializer_list<quint16> ids) {
    for (const quint16 id : ids)
        if (const auto value = properties.string(id); value && !value->isEmpty()) return *value;
    return {};
}

}  // namespace

MsgAttachment::MsgAttachment(GObjectPtr<GsfInfile> storage, const TTnefEncoding& encoding, GsfInfile* nameIds,
                             qint64 sizeLimit)
    : storage_(std::move(storage)),
      properties_(storage_.get(), MsgPropertyBag::kAttachmentHeader, sizeLimit),
      nameIds_(nameIds),
      method_(0) {
    // The encoding is set first because the name properties read below may be 8-bit strings.
    properties_.setEncoding(encoding);
    method_ = properties_.integer(mapi::kAttachMethod).value_or(mapi::kAttachByValue);
    // listedName reads method_, so the method must be known before the name is computed.
    text_ = listedName(encoding);
}

QString MsgAttachment::listedName(const TTnefEncoding& encoding) const {
    QString name = nonEmpty(properties_, {mapi::kAttachLongFilename, mapi::kAttachFilename, mapi::kDisplayName});
    if (method_ != mapi::kAttachEmbeddedMessage) return name;
    // An attached item is listed, and saved, as a .msg file.
    if (name.isEmpty()) {
        if (const auto item = properties_.openStorage(mapi::kAttachData, mapi::kTypeObject)) {
            MsgPropertyBag embedded(item.get(), MsgPropertyBag::kEmbeddedItemHeader, properties_.sizeLimit());
            embedded.setEncoding(encoding);
            name = nonEmpty(embedded, {mapi::kSubject});
        }
    }
    // Example: "Report" becomes "Report.msg", "a.MSG" stays as it is, and an item with neither
    // name nor subject is listed as ".msg".
    if (!name.endsWith(QLatin1String(".msg"), Qt::CaseInsensitive)) name += QLatin1String(".msg");
    return name;
}

QString MsgAttachment::GetProperty(quint32 tag) const {
    const quint16 type = mapi::propertyType(tag);
    if (type != mapi::kTypeUnicode && type != mapi::kTypeString8) return {};
    return properties_.string(mapi::propertyId(tag)).value_or(QString());
}

bool MsgAttachment::hasContent() const {
    // An embedded item counts only through its storage; other methods count a binary value first,
    // then a storage, and a link with neither has no content.
    if (method_ != mapi::kAttachEmbeddedMessage && properties_.openValue(mapi::kAttachData, mapi::kTypeBinary))
        return true;
    return properties_.openStorage(mapi::kAttachData, mapi::kTypeObject) != nullptr;
}

void MsgAttachment::SaveAsFile(const QString& path) const {
    if (method_ == mapi::kAttachEmbeddedMessage) {
        const auto item = properties_.openStorage(mapi::kAttachData, mapi::kTypeObject);
        if (!item) throw MsgError(msgtext::kNoAttachmentData, text_);
        writeEmbeddedItem(item.get(), nameIds_, path, properties_.sizeLimit());
        return;
    }
    if (const auto data = properties_.openValue(mapi::kAttachData, mapi::kTypeBinary)) {
        // Written straight to its place (the files go to the work folder,
        // where a synced rename would only cost time); a failure removes
        // what was written.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw MsgError(msgtext::kWriteFailed, file.errorString());
        try {
            readChunks(data.get(), properties_.sizeLimit(), [&](const char* bytes, qsizetype size) {
                if (file.write(bytes, size) != size) throw MsgError(msgtext::kWriteFailed, file.errorString());
            });
            // The flush pushes Qt's buffer to disk inside the try, so a late write error still
            // removes the half-written file.
            if (!file.flush()) throw MsgError(msgtext::kWriteFailed, file.errorString());
        } catch (const MsgError&) {
            file.remove();
            throw;
        }
        return;
    }
    if (const auto object = properties_.openStorage(mapi::kAttachData, mapi::kTypeObject)) {
        writeStorage(object.get(), path, properties_.sizeLimit());
        return;
    }
    throw MsgError(msgtext::kNoAttachmentData, text_);
}

}  // namespace korvessa
