/*
 * Reads a decrypted mail into what the view shows. A MIME mail lists its attachments by caption,
 * takes its first HTML or plain-text part as the shown text, and keeps its first plain part. A
 * mail without parts gives its delimited Base64 body, or else its plain lines, as both texts.
 */
#include "mailread/pgp/DecryptedMail.h"

#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "mailread/ListedPart.h"
#include "mailread/MessageParts.h"
#include "mailread/pgp/DelimitedBodyText.h"

namespace korvessa {

DecryptedContent readDecryptedMail(MimeMessageReader& reader, const QByteArray& bytes, const QString& delimiter) {
    DecryptedContent content;
    reader.loadBytes(bytes);
    if (hasMimeParts(reader)) {
        content.hasMimeParts = true;
        bool textShown = false;
        bool plainFound = false;
        for (const MessagePart& part : messageParts(reader)) {
            if (part.leaf.isAttachment) {
                // Named as the first list names an unnamed part, so that
                // the part is found again by its caption.
                content.attachments << (part.leaf.fileName.isEmpty() ? kUnnamedPartCaption : part.leaf.fileName);
                continue;
            }
            const bool html = part.leaf.contentType.contains(QStringLiteral("text/html"), Qt::CaseInsensitive);
            const bool plain = part.leaf.contentType.contains(QStringLiteral("text/plain"), Qt::CaseInsensitive);
            // The first text/plain part becomes plainText even when an HTML part came before it
            // and is the one shown.
            if (plain && !plainFound) {
                plainFound = true;
                content.plainText = asBodyLines(partText(part.object));
            }
            // Only the first text part of either kind becomes the shown text; other content types
            // are passed over.
            if (textShown || !(html || plain)) continue;
            textShown = true;
            content.isHtml = html;
            // HTML is kept as markup; plain text is put into body-view lines.
            content.text = html ? partText(part.object) : asBodyLines(partText(part.object));
        }
        return content;
    }
    const QStringList lines = splitLines(singlePartBodyText(reader));
    if (const std::optional<QString> delimited = DelimitedBodyText(lines, delimiter))
        content.text = *delimited;
    else
        content.text = joinLines(lines);
    // Without parts, the plain text is whatever was chosen for the view.
    content.plainText = content.text;
    return content;
}

QString decryptedBlockText(const QByteArray& bytes, bool jis) {
    return asBodyLines(jis ? decodeIso2022Jp(bytes) : decodeUtf8(bytes));
}

}  // namespace korvessa
