/*
 * Links the GMime tree of a loaded mail to the reader's leaf list: messageParts pairs them by
 * position, and the other functions read headers, single-part bodies and decoded content. A
 * multipart whose boundary never appears is handled as a single text body taken from its prologue.
 * Decoded content always passes through writeDecodedContent, either to a file stream or to memory
 * for decodedContent and partText.
 */
#include "mailread/MessageParts.h"

#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "mailread/EncodedWords.h"

namespace korvessa {
namespace {

// Depth-first with children in order: nested multiparts are flattened, and every non-multipart
// object, a forwarded message part included, becomes a leaf.
void collectLeafObjects(GMimeObject* object, QVector<GMimeObject*>& leaves) {
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) collectLeafObjects(g_mime_multipart_get_part(multipart, i), leaves);
        return;
    }
    leaves.push_back(object);
}

// A multipart whose boundary never appears: GMime finds no parts and keeps
// the whole text as the prologue.
GMimeMultipart* multipartWithoutParts(GMimeObject* body) {
    if (!body || !GMIME_IS_MULTIPART(body)) return nullptr;
    GMimeMultipart* multipart = GMIME_MULTIPART(body);
    return g_mime_multipart_get_count(multipart) == 0 ? multipart : nullptr;
}

}  // namespace

QVector<MessagePart> messageParts(const MimeMessageReader& reader) {
    QVector<MessagePart> parts;
    if (!reader.message()) return parts;
    QVector<GMimeObject*> objects;
    if (GMimeObject* body = g_mime_message_get_mime_part(reader.message())) collectLeafObjects(body, objects);
    // The reader walks the same tree in the same order.
    const QVector<MimeLeafPart> leaves = reader.leafParts();
    // Pairing stops at the shorter list, so if the counts differ the trailing entries of the
    // longer one are dropped rather than read past the end.
    for (qsizetype i = 0; i < leaves.size() && i < objects.size(); ++i) {
        MessagePart part{leaves[i], {}, objects[i]};
        // Only GMimePart leaves carry a description; a forwarded message part keeps it empty.
        if (GMIME_IS_PART(objects[i]))
            if (const char* description = g_mime_part_get_content_description(GMIME_PART(objects[i])))
                part.description = decodeEncodedWords(QByteArray(description), reader.rawText());
        parts.push_back(part);
    }
    return parts;
}

bool hasMimeParts(const MimeMessageReader& reader) {
    if (!reader.message()) return false;
    GMimeObject* body = g_mime_message_get_mime_part(reader.message());
    // A body that is not multipart counts as MIME parts only when the reader marks its sole leaf
    // as an attachment.
    if (!body || multipartWithoutParts(body)) return false;
    if (GMIME_IS_MULTIPART(body)) return true;
    const QVector<MimeLeafPart> leaves = reader.leafParts();
    return !leaves.isEmpty() && leaves.first().isAttachment;
}

QString headerSectionText(const MimeMessageReader& reader) {
    if (!reader.message()) return {};
    // The header text returned by GMime is freed by GCharPtr when this scope ends.
    GCharPtr headers(g_mime_object_get_headers(GMIME_OBJECT(reader.message()), nullptr));
    return decodeDetected(QByteArray(headers.get()));
}

QString singlePartBodyText(const MimeMessageReader& reader) {
    if (!reader.message()) return {};
    GMimeObject* body = g_mime_message_get_mime_part(reader.message());
    if (GMimeMultipart* unparted = multipartWithoutParts(body))
        return decodeInCharset(QByteArray(g_mime_multipart_get_prologue(unparted)), {});
    return body ? partText(body) : QString();
}

QString singlePartContentType(const MimeMessageReader& reader) {
    if (!reader.message()) return {};
    GMimeObject* body = g_mime_message_get_mime_part(reader.message());
    // A body without a Content-Type, with a type without subtype, or a
    // multipart that never reaches its boundary is plain text.
    if (!body || multipartWithoutParts(body)) return QStringLiteral("text/plain");
    // GMime keeps the Content-* headers with the part, not with the message.
    const QByteArray raw = partHeader(body, "Content-Type");
    if (raw.isEmpty()) return QStringLiteral("text/plain");
    const QString declared = QString::fromUtf8(raw).simplified();
    const QString type = effectiveContentType(body);
    // The declared header, parameters included, is kept when it begins with the effective type.
    // For example, "TEXT/HTML; charset=x" stays whole if the effective type is "text/html";
    // otherwise the bare effective type is returned.
    return declared.startsWith(type, Qt::CaseInsensitive) ? declared : type;
}

QString asBodyLines(const QString& text) {
    return joinLines(splitLines(text));
}

bool writeDecodedContent(GMimeObject* part, GMimeStream* out) {
    if (part && GMIME_IS_MESSAGE_PART(part)) {
        GMimeMessage* message = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part));
        // A message part without a message writes nothing yet succeeds; one with a message writes
        // it whole, headers included.
        return !message || g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, out) >= 0;
    }
    // Null and multipart objects write nothing and still report success.
    if (!part || !GMIME_IS_PART(part)) return true;
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
    // The data wrapper undoes the transfer encoding as it writes.
    return !content || g_mime_data_wrapper_write_to_stream(content, out) >= 0;
}

QByteArray decodedContent(GMimeObject* part) {
    GObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
    // A failed write yields an empty array, never partial content.
    if (!writeDecodedContent(part, memory.get())) return {};
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
}

QString partText(GMimeObject* part) {
    if (!part) return {};
    QByteArray charset;
    if (GMimeContentType* type = g_mime_object_get_content_type(part))
        charset = g_mime_content_type_get_parameter(type, "charset");
    return decodeInCharset(decodedContent(part), charset);
}

}  // namespace korvessa
