#include "mailread/MessageParts.h"

#include "app/SideFiles.h"
#include "app/TextCodec.h"

namespace korvessa {
namespace {

void collectLeafObjects(GMimeObject* object, QVector<GMimeObject*>& leaves) {
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) collectLeafObjects(g_mime_multipart_get_part(multipart, i), leaves);
        return;
    }
    leaves.push_back(object);
}

QString textInCharset(const QByteArray& bytes, QByteArray charset) {
    charset = charset.trimmed().toLower();
    if (charset.startsWith("iso-2022-jp")) return decodeIso2022Jp(bytes);
    // Japanese mail labels Windows' Shift-JIS with several names; CP932 reads
    // them all, including the NEC and IBM rows strict Shift_JIS lacks.
    if (charset == "shift_jis" || charset == "shift-jis" || charset == "sjis" || charset == "x-sjis" ||
        charset == "windows-31j" || charset == "cp932" || charset == "ms932")
        return decodeCp932(bytes);
    if (charset == "utf-8" || charset == "utf8") {
        if (isValidUtf8(bytes)) return decodeUtf8(bytes);
    } else if (!charset.isEmpty() && charset != "us-ascii") {
        if (const auto utf8 = convertCharset(bytes, charset.constData(), "UTF-8")) return QString::fromUtf8(*utf8);
    }
    return decodeDetected(bytes);
}

}  // namespace

QVector<MessagePart> messageParts(const MimeMessageReader& reader) {
    QVector<MessagePart> parts;
    if (!reader.message()) return parts;
    QVector<GMimeObject*> objects;
    if (GMimeObject* body = g_mime_message_get_mime_part(reader.message())) collectLeafObjects(body, objects);
    // The reader walks the same tree in the same order.
    const QVector<MimeLeafPart> leaves = reader.leafParts();
    for (qsizetype i = 0; i < leaves.size() && i < objects.size(); ++i) {
        MessagePart part{leaves[i], {}, objects[i]};
        if (GMIME_IS_PART(objects[i]))
            if (const char* description = g_mime_part_get_content_description(GMIME_PART(objects[i]))) {
                GCharPtr decoded(g_mime_utils_header_decode_text(japaneseParserOptions(), description));
                part.description = QString::fromUtf8(decoded.get());
            }
        parts.push_back(part);
    }
    return parts;
}

bool hasMimeParts(const MimeMessageReader& reader) {
    if (!reader.message()) return false;
    GMimeObject* body = g_mime_message_get_mime_part(reader.message());
    if (!body) return false;
    if (GMIME_IS_MULTIPART(body)) return true;
    const QVector<MimeLeafPart> leaves = reader.leafParts();
    return !leaves.isEmpty() && leaves.first().isAttachment;
}

QString headerSectionText(const MimeMessageReader& reader) {
    if (!reader.message()) return {};
    GCharPtr headers(g_mime_object_get_headers(GMIME_OBJECT(reader.message()), nullptr));
    return decodeDetected(QByteArray(headers.get()));
}

QString singlePartBodyText(const MimeMessageReader& reader) {
    if (!reader.message()) return {};
    GMimeObject* body = g_mime_message_get_mime_part(reader.message());
    return body ? partText(body) : QString();
}

QString singlePartContentType(const MimeMessageReader& reader) {
    if (!reader.message()) return {};
    GMimeObject* body = g_mime_message_get_mime_part(reader.message());
    if (!body) return {};
    // GMime keeps the Content-* headers with the part, not with the message.
    GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(body), "Content-Type");
    return header ? QString::fromUtf8(g_mime_header_get_raw_value(header)).simplified() : QString();
}

QString asBodyLines(const QString& text) {
    return joinLines(splitLines(text));
}

QByteArray decodedContent(GMimeObject* part) {
    if (!part || !GMIME_IS_PART(part)) return {};
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
    if (!content) return {};
    GObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
    if (g_mime_data_wrapper_write_to_stream(content, memory.get()) < 0) return {};
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
}

QString partText(GMimeObject* part) {
    if (!part) return {};
    QByteArray charset;
    if (GMimeContentType* type = g_mime_object_get_content_type(part))
        charset = g_mime_content_type_get_parameter(type, "charset");
    return textInCharset(decodedContent(part), charset);
}

}  // namespace korvessa
