#include "sender/delivery/MessageBuilder.h"

#include "mailread/GMimeHandles.h"
#include "sender/delivery/CharsetText.h"

#include <QFile>

namespace korvessa {
namespace {

struct FormatOptionsFree {
    void operator()(GMimeFormatOptions* options) const { g_mime_format_options_free(options); }
};

struct DateTimeUnref {
    void operator()(GDateTime* time) const { g_date_time_unref(time); }
};

// GMime would write Q words, and may exceed the line limit; the value is
// prepared here and set as the header's raw text.
void setRawHeader(GMimeObject* object, const char* name, const QByteArray& raw) {
    g_mime_object_set_header(object, name, "", nullptr);
    GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    g_mime_header_set_raw_value(header, raw.constData());
}

GObjectPtr<GMimeDataWrapper> wrap(const QByteArray& content) {
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(content.constData(), static_cast<size_t>(content.size())));
    return GObjectPtr<GMimeDataWrapper>(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
}

QString withLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

GObjectPtr<GMimePart> textPart(const OutgoingMail& mail, bool alone) {
    // Base64 carries the canonical CRLF form itself; quoted-printable text
    // keeps line feeds, which the writer turns into CRLF.
    QString text = withLineFeeds(mail.body);
    if (alone) text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    GObjectPtr<GMimePart> part(GMIME_PART(g_mime_text_part_new_with_subtype("plain")));
    g_mime_part_set_content(part.get(), wrap(encodeInCharset(text, mail.charset)).get());
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "charset", mail.charset.toLatin1().constData());
    g_mime_part_set_content_encoding(part.get(),
                                     alone ? GMIME_CONTENT_ENCODING_BASE64 : GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    return part;
}

GObjectPtr<GMimePart> filePart(const AttachmentFile& file, const QString& charset, QString& error) {
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("添付ファイルを読めません: %1 (%2)").arg(file.path, in.errorString());
        return nullptr;
    }
    const QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        error = QStringLiteral("添付ファイルを読めません: %1 (%2)").arg(file.path, in.errorString());
        return nullptr;
    }
    GObjectPtr<GMimePart> part(g_mime_part_new_with_type("application", "octet-stream"));
    g_mime_part_set_content(part.get(), wrap(content).get());
    g_mime_part_set_filename(part.get(), encodedWords(file.name, charset).constData());
    g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

QByteArray writeDos(GMimeObject* object) {
    std::unique_ptr<GMimeFormatOptions, FormatOptionsFree> options(g_mime_format_options_new());
    g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_DOS);
    GObjectPtr<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(object, options.get(), out.get());
    const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
}

QByteArray domainOf(const QString& address) {
    const qsizetype at = address.lastIndexOf(u'@');
    return at < 0 ? QByteArrayLiteral("localhost") : address.mid(at + 1).toUtf8();
}

}  // namespace

BuiltMessage buildMessage(const OutgoingMail& mail) {
    ensureGMimeInitialised();
    GObjectPtr<GMimeMessage> message(g_mime_message_new(FALSE));
    GMimeObject* object = GMIME_OBJECT(message.get());

    setRawHeader(object, "From", rawMailboxValue(mail.fromName, mail.fromAddress, mail.charset, 5));
    setRawHeader(object, "To", rawMailboxValue(QString(), mail.toAddress, mail.charset, 3));
    setRawHeader(object, "Subject", rawHeaderValue(mail.subject, mail.charset, 8));
    std::unique_ptr<GDateTime, DateTimeUnref> now(g_date_time_new_now_local());
    g_mime_message_set_date(message.get(), now.get());
    GCharPtr messageId(g_mime_utils_generate_message_id(domainOf(mail.fromAddress).constData()));
    g_mime_message_set_message_id(message.get(), messageId.get());
    g_mime_object_set_header(object, "MIME-Version", "1.0", nullptr);

    if (mail.attachments.isEmpty()) {
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(textPart(mail, true).get()));
        return {writeDos(object), QString()};
    }
    GObjectPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    g_mime_multipart_set_prologue(mixed.get(), kMultipartPreamble.toLatin1().constData());
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(textPart(mail, false).get()));
    for (const AttachmentFile& file : mail.attachments) {
        QString error;
        const GObjectPtr<GMimePart> part = filePart(file, mail.charset, error);
        if (!part) return {std::nullopt, error};
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
    }
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    return {writeDos(object), QString()};
}

}  // namespace korvessa
