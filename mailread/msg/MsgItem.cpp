/*
 * Opens a .msg compound file through libgsf and answers item queries from it. open opens the file,
 * its root storage and, when present, the named-property map. The constructor reads the root's
 * property bag, chooses the code page for 8-bit strings and builds one MsgAttachment per
 * attachment storage, sharing that encoding, the map and the file-size limit. Bodies are read on
 * request, with the decompressed RTF cached as the fallback for both text and HTML.
 */
#include "mailread/msg/MsgItem.h"

#include "mailread/msg/CompressedRtf.h"
#include "mailread/msg/MsgAttachment.h"
#include "mailread/msg/MsgCodePage.h"
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "mailread/msg/RtfBody.h"

#include <QFile>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>
#include <stdexcept>

namespace korvessa {
namespace {

constexpr char kAttachmentPrefix[] = "__attach_version1.0_#";
constexpr char kNameIdStorage[] = "__nameid_version1.0";
constexpr quint16 kClientSubmitTime = 0x0039;
constexpr quint16 kCreationTime = 0x3007;

QString errorText(GError* error) {
    if (!error) return {};
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

}  // namespace

std::unique_ptr<MsgItem> MsgItem::open(const QString& path) {
    static std::once_flag initialised;
    // libgsf must be initialised before its first use; call_once runs this once per process, even
    // when several threads open items.
    std::call_once(initialised, [] { gsf_init(); });
    GError* error = nullptr;
    auto file = adoptGObject(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    if (!file) throw MsgError(msgtext::kNotAnItem, path + u'\n' + errorText(error));
    auto root = adoptGObject(gsf_infile_msole_new(file.get(), &error));
    if (!root) throw MsgError(msgtext::kNotAnItem, path + u'\n' + errorText(error));
    GObjectPtr<GsfInfile> nameIds;
    // The named-property map is kept only when the child is a storage; a stream of that name, or
    // no child, leaves nameIds empty.
    if (auto child = adoptGObject(gsf_infile_child_by_name(root.get(), kNameIdStorage));
        child && GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
        nameIds.reset(GSF_INFILE(child.release()));
    return std::unique_ptr<MsgItem>(new MsgItem(std::move(file), std::move(root), std::move(nameIds)));
}

// properties_ is declared after file_, root_ and nameIds_, so file_ is already set when the file's
// size becomes the bag's read limit.
MsgItem::MsgItem(GObjectPtr<GsfInput> file, GObjectPtr<GsfInfile> root, GObjectPtr<GsfInfile> nameIds)
    : file_(std::move(file)),
      root_(std::move(root)), nameIds_(std::move(nameIds)), properties_(root_.get(), MsgPropertyBag::kItemHeader, gsf_input_size(file_.get())) {
    // stringCodePage reads only integer properties, which need no encoding, so the bag can pick
    // its own code page before it is given one.
    const TTnefEncoding strings(stringCodePage(properties_));
    properties_.setEncoding(strings);
    // Attachments follow the sorted storage names. A listed child that cannot be opened as a
    // storage marks the whole item as damaged.
    for (const QString& name : properties_.storagesNamed(kAttachmentPrefix)) {
        auto child = adoptGObject(gsf_infile_child_by_name(root_.get(), name.toUtf8().constData()));
        if (!child || !GSF_IS_INFILE(child.get())) throw MsgError(msgtext::kDamaged, name);
        attachments_.push_back(std::make_unique<MsgAttachment>(GObjectPtr<GsfInfile>(GSF_INFILE(child.release())),
                                                               strings, nameIds_.get(), properties_.sizeLimit()));
    }
}

MsgItem::~MsgItem() = default;

QString MsgItem::GetProperty(quint32 tag) const {
    const quint16 type = mapi::propertyType(tag);
    // Non-string tags give an empty string. For string tags only the id is used, so the Unicode
    // value is returned even when the tag names the 8-bit type.
    if (type != mapi::kTypeUnicode && type != mapi::kTypeString8) return {};
    return properties_.string(mapi::propertyId(tag)).value_or(QString());
}

QDateTime MsgItem::ReceivedTime() const {
    // An item that was never delivered (a draft, a sent item saved early)
    // has no delivery time; its submit or creation time dates it instead.
    for (const quint16 id : {mapi::kMessageDeliveryTime, kClientSubmitTime, kCreationTime})
        if (const auto time = properties_.time(id)) return *time;
    return {};
}

QString MsgItem::Subject() const {
    return properties_.string(mapi::kSubject).value_or(QString());
}

QString MsgItem::body() const {
    // A text body that is present but empty is returned as is; only a missing one falls back to
    // the RTF.
    if (const auto text = properties_.string(mapi::kBody)) return *text;
    return rtfBody().isEmpty() ? QString() : textFromRtf(rtfBody());
}

QString MsgItem::htmlbody() const {
    if (const auto html = properties_.openValue(mapi::kHtml, mapi::kTypeBinary)) {
        return decodeHtmlBody(readAll(html.get(), properties_.sizeLimit()), properties_, properties_.encoding());
    }
    if (const auto text = properties_.string(mapi::kHtml)) return *text;
    return rtfBody().isEmpty() ? QString() : htmlFromRtf(rtfBody()).value_or(QString());
}

const QByteArray& MsgItem::rtfBody() const {
    // The result is cached, including an empty one. If decompressRtf throws, nothing is cached, so
    // the next call tries again and throws again.
    if (!rtf_) {
        const QByteArray compressed = properties_.binary(mapi::kRtfCompressed);
        rtf_ = compressed.isEmpty() ? QByteArray() : decompressRtf(compressed);
    }
    return *rtf_;
}

int MsgItem::AttachmentsCount() const {
    return static_cast<int>(attachments_.size());
}

const OutlookAttachment& MsgItem::AttachmentsItem(int index) const {
    // Indexes run from 1 to AttachmentsCount, and index 1 is attachments_[0].
    if (index < 1 || index > AttachmentsCount()) throw std::out_of_range("attachment index");
    return *attachments_[static_cast<size_t>(index - 1)];
}

bool startsAsCompoundFile(QIODevice& file) {
    static const QByteArray kCompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // Reads eight bytes, which moves the device position; a shorter file reads fewer bytes and
    // does not match.
    return file.read(8) == kCompoundFileSignature;
}

}  // namespace korvessa
