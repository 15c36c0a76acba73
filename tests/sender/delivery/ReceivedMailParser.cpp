/*
 * Turns raw message bytes into a ParsedMail, using MimeMessageReader for the headers and GMime for
 * the body parts. When the bytes do not load, the result stays empty. Otherwise the top-level MIME
 * part decides the shape. A multipart message yields its preamble, its first part as the text and
 * the remaining parts as attachments. Any other message is read as a single text part.
 */
#include "tests/sender/delivery/ReceivedMailParser.h"

#include "app/TextCodec.h"
#include "mailread/MimeMessageReader.h"

namespace korvessa::test {
namespace {

// Writing the part's data wrapper into a memory stream removes the transfer encoding. The bytes
// are copied into the QByteArray before the stream is released.
QByteArray decodedContent(GMimePart* part) {
    GObjectPtr<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), out.get());
    const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
}

QString mimeType(GMimeObject* object) {
    // GCharPtr frees the type string that GMime allocates for this call.
    GCharPtr type(g_mime_content_type_get_mime_type(g_mime_object_get_content_type(object)));
    return QString::fromUtf8(type.get());
}

void readText(GMimePart* part, ParsedMail& mail) {
    // A missing charset parameter gives an empty string.
    mail.textCharset = QString::fromUtf8(g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset"));
    mail.textEncoding = QString::fromUtf8(g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(part)));
    const QByteArray bytes = decodedContent(part);
    // Only ISO-2022-JP has its own decoder here; every other charset, and none, is read as UTF-8.
    QString text = mail.textCharset.compare(QStringLiteral("ISO-2022-JP"), Qt::CaseInsensitive) == 0
                       ? decodeIso2022Jp(bytes)
                       : QString::fromUtf8(bytes);
    // CRLF line ends become line feeds.
    mail.body = text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

ParsedMail parseReceived(const QByteArray& bytes) {
    ParsedMail mail;
    MimeMessageReader reader;
    if (!reader.loadBytes(bytes)) return mail;
    if (const auto from = reader.firstFrom()) {
        mail.fromName = from->name;
        mail.fromAddress = from->address;
    }
    mail.to = reader.headerValue("To");
    mail.subject = reader.subject();
    // The header is everything before the first blank line. Because it is split on line feeds,
    // each line keeps its trailing carriage return.
    mail.headerLines = bytes.left(bytes.indexOf("\r\n\r\n")).split('\n');
    GMimeObject* top = g_mime_message_get_mime_part(reader.message());
    mail.contentType = mimeType(top);
    if (GMIME_IS_MULTIPART(top)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(top);
        mail.preamble = QString::fromUtf8(g_mime_multipart_get_prologue(multipart)).trimmed();
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
            GMimePart* part = GMIME_PART(g_mime_multipart_get_part(multipart, i));
            // The first part is taken as the text, whatever its type.
            if (i == 0)
                readText(part, mail);
            else
                mail.attachments.append({QString::fromUtf8(g_mime_part_get_filename(part)), decodedContent(part)});
        }
    } else {
        readText(GMIME_PART(top), mail);
    }
    return mail;
}

}  // namespace korvessa::test
