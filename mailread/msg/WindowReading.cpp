/*
 * Walks an Outlook item the way the window reads one, so that every read that could throw runs.
 * The results are thrown away; only the reads and the count matter.
 */
#include "mailread/msg/WindowReading.h"

#include "mailread/msg/MsgPropertyTags.h"

namespace korvessa {
namespace {

// The id goes in the upper 16 bits and the Unicode string type in the lower.
constexpr quint32 unicodeTag(quint16 id) { return (quint32(id) << 16) | mapi::kTypeUnicode; }

}  // namespace

int readAsTheWindowDoes(const OutlookItem& item, const std::function<void(const OutlookAttachment&)>& eachAttachment) {
    for (const quint16 id : {mapi::kTransportMessageHeaders, mapi::kInternetMessageId, mapi::kSenderName,
                             mapi::kSenderEmailAddress, mapi::kReceivedByName, mapi::kReceivedByEmailAddress})
        (void)item.GetProperty(unicodeTag(id));
    (void)item.ReceivedTime();
    (void)item.Subject();
    (void)item.body();
    (void)item.htmlbody();
    const int count = item.AttachmentsCount();
    // Attachments count from 1 through count inclusive.
    for (int i = 1; i <= count; ++i) {
        const OutlookAttachment& attachment = item.AttachmentsItem(i);
        (void)attachment.text();
        (void)attachment.GetProperty(unicodeTag(mapi::kAttachExtension));
        (void)attachment.GetProperty(unicodeTag(mapi::kAttachLongFilename));
        // The callback runs after the attachment's three name reads.
        if (eachAttachment) eachAttachment(attachment);
    }
    return count;
}

}  // namespace korvessa
