/*
 * Finds the attachment behind an item of a list and writes its decoded content to a file. MIME
 * mail goes through GMime streams, and Outlook items through their own save call. Both searches
 * count down sameCaptionBefore over the matching entries, so the n-th equal caption picks the n-th
 * matching part.
 */
#include "mailread/ListedPart.h"

#include "mailread/GMimeHandles.h"
#include "mailread/msg/MsgError.h"
#include "mailread/msg/OutlookItem.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace korvessa {

QString ReplaceSlash(const QString& name) {
    QString replaced = name;
    return replaced.replace(u'/', u'_');
}

std::optional<MessagePart> findListedPart(const MimeMessageReader& mail, const ListedItem& item) {
    int before = item.sameCaptionBefore;
    for (const MessagePart& part : messageParts(mail)) {
        if (!part.leaf.isAttachment) continue;
        const QString name = part.leaf.fileName.isEmpty() ? kUnnamedPartCaption : part.leaf.fileName;
        // A part matches by its listed name or by its description made into a file name; a
        // description "a/b" matches the caption "a_b.dat".
        if (name != item.caption && ReplaceSlash(part.description + QStringLiteral(".dat")) != item.caption) continue;
        // Post-decrement: with before 1, the first match sees 1 and is passed over, and the second
        // sees 0 and is returned.
        if (before-- == 0) return part;
    }
    return std::nullopt;
}

bool SaveListedPart(const MimeMessageReader& mail, const ListedItem& item, const QString& path, QString& error) {
    error.clear();
    const std::optional<MessagePart> part = findListedPart(mail, item);
    // Only a leaf part or a forwarded message has content to write; anything else is treated like
    // no match, and no file is opened.
    if (!part || !(GMIME_IS_PART(part->object) || GMIME_IS_MESSAGE_PART(part->object))) return false;
    GError* openError = nullptr;
    // Decoded straight into the file: a large attachment never sits whole in memory.
    GObjectPtr<GMimeStream> file(
        g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644, &openError));
    if (!file) {
        error = QString::fromUtf8(openError->message);
        g_error_free(openError);
        return false;
    }
    // The flush is part of success, so a buffered write that fails only when flushed is reported
    // too.
    const bool written = writeDecodedContent(part->object, file.get()) && g_mime_stream_flush(file.get()) == 0;
    if (!written) error = QString::fromLocal8Bit(strerror(errno));
    return written;
}

bool OutlookListedParts::saveListedPart(const ListedItem& listed, const QString& path, QString& error) const {
    error.clear();
    int before = listed.sameCaptionBefore;
    for (int i = 1; i <= item_.AttachmentsCount(); ++i) {
        const OutlookAttachment& attachment = item_.AttachmentsItem(i);
        // Attachments are numbered from 1. With before 1, the first matching caption sees 1 > 0
        // and is skipped, leaving 0; the second sees 0 and is saved.
        if (attachment.text() != listed.caption || before-- > 0) continue;
        try {
            attachment.SaveAsFile(path);
            return true;
        } catch (const MsgError& e) {
            error = e.text();
            return false;
        }
    }
    return false;
}

}  // namespace korvessa
