#include "mailread/MimeMessageReader.h"

#include "app/TextCodec.h"

#include <QFile>
#include <algorithm>
#include <fcntl.h>

namespace korvessa {
namespace {

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// Joins folded lines: a line break inside a header value is always a fold.
QByteArray unfold(const char* raw) {
    QByteArray value(raw ? raw : "");
    value.replace("\r", "").replace("\n", "");
    return value.trimmed();
}

InternetAddressMailbox* firstMailbox(InternetAddressList* list) {
    if (!list) return nullptr;
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address)) return INTERNET_ADDRESS_MAILBOX(address);
        if (INTERNET_ADDRESS_IS_GROUP(address))
            if (auto* inner = firstMailbox(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address))))
                return inner;
    }
    return nullptr;
}

void collectLeaves(GMimeObject* object, QVector<MimeLeafPart>& leaves) {
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) collectLeaves(g_mime_multipart_get_part(multipart, i), leaves);
        return;
    }
    MimeLeafPart leaf;
    if (GMimeContentType* type = g_mime_object_get_content_type(object)) {
        GCharPtr mimeType(g_mime_content_type_get_mime_type(type));
        leaf.contentType = fromUtf8(mimeType.get()).toLower();
    }
    const char* disposition = g_mime_object_get_disposition(object);
    const bool dispositionAttachment = disposition && g_ascii_strcasecmp(disposition, "attachment") == 0;
    if (GMIME_IS_PART(object)) leaf.fileName = fromUtf8(g_mime_part_get_filename(GMIME_PART(object)));
    // A forwarded mail (message/rfc822) is no GMimePart but may be named too.
    else leaf.fileName = fromUtf8(g_mime_object_get_content_disposition_parameter(object, "filename"));
    const bool textPart = leaf.contentType.startsWith(QStringLiteral("text/"));
    leaf.isAttachment = dispositionAttachment || !leaf.fileName.isEmpty() || !textPart;
    leaves.push_back(leaf);
}

// The declared charset of the first text part, when it is one that raw
// 8-bit header bytes could be written in.
QByteArray firstTextCharset(GMimeObject* object) {
    if (!object) return {};
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
            const QByteArray charset = firstTextCharset(g_mime_multipart_get_part(multipart, i));
            if (!charset.isEmpty()) return charset;
        }
        return {};
    }
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (!type || g_ascii_strcasecmp(g_mime_content_type_get_media_type(type), "text") != 0) return {};
    const QByteArray charset = QByteArray(g_mime_content_type_get_parameter(type, "charset")).toLower();
    if (charset.isEmpty() || charset == "us-ascii" || charset == "utf-8" || charset.startsWith("iso-2022-jp"))
        return {};
    return charset;
}

}  // namespace

QString MimeMessageReader::decodeHeaderBytes(const QByteArray& raw) const {
    if (looksLikeIso2022Jp(raw)) return decodeIso2022Jp(raw);
    if (isValidUtf8(raw)) return QString::fromUtf8(raw);
    if (!textCharset_.isEmpty())
        if (const auto utf8 = convertCharset(raw, textCharset_.constData(), "UTF-8")) return QString::fromUtf8(*utf8);
    return decodeCp932(raw);
}

MimeMessageReader::MimeMessageReader() {
    ensureGMimeInitialised();
}

void MimeMessageReader::clear() {
    message_.reset();
    textCharset_.clear();
}

bool MimeMessageReader::loadFile(const QString& path) {
    clear();
    GError* error = nullptr;
    GObjectPtr<GMimeStream> stream(g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_RDONLY, 0, &error));
    if (!stream) {
        g_clear_error(&error);
        return false;
    }
    return parse(stream.get());
}

bool MimeMessageReader::loadBytes(const QByteArray& bytes) {
    clear();
    GObjectPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    return parse(stream.get());
}

bool MimeMessageReader::parse(GMimeStream* stream) {
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
    // Part contents stay in the file and are read when asked for, so a large
    // mail costs no more memory than its structure.
    g_mime_parser_set_persist_stream(parser.get(), TRUE);
    message_.reset(g_mime_parser_construct_message(parser.get(), japaneseParserOptions()));
    if (!message_) return false;
    textCharset_ = firstTextCharset(g_mime_message_get_mime_part(message_.get()));
    return true;
}

int MimeMessageReader::headerCount() const {
    if (!message_) return 0;
    return g_mime_header_list_get_count(g_mime_object_get_header_list(GMIME_OBJECT(message_.get())));
}

GMimeHeader* MimeMessageReader::header(const char* name) const {
    if (!message_) return nullptr;
    GMimeHeaderList* list = g_mime_object_get_header_list(GMIME_OBJECT(message_.get()));
    const int count = g_mime_header_list_get_count(list);
    for (int i = 0; i < count; ++i) {
        GMimeHeader* h = g_mime_header_list_get_header_at(list, i);
        if (g_ascii_strcasecmp(g_mime_header_get_name(h), name) == 0) return h;
    }
    return nullptr;
}

QByteArray MimeMessageReader::rawHeaderValue(const char* name) const {
    GMimeHeader* h = header(name);
    return h ? unfold(g_mime_header_get_raw_value(h)) : QByteArray();
}

QString MimeMessageReader::headerValue(const char* name) const {
    return decodeHeaderBytes(rawHeaderValue(name));
}

QByteArray MimeMessageReader::headerTextForGMime(const char* name) const {
    const QByteArray raw = rawHeaderValue(name);
    // 8-bit bytes inside encoded words belong to the word's own charset, so
    // such a value goes to GMime as it stands; otherwise raw bytes become
    // text first, since GMime leaves raw ISO-2022-JP undecoded.
    const bool has8Bit = std::any_of(raw.begin(), raw.end(), [](char c) { return c & 0x80; });
    if (has8Bit && raw.contains("=?")) return raw;
    return decodeHeaderBytes(raw).toUtf8();
}

QString MimeMessageReader::decodedHeaderText(const char* name) const {
    GCharPtr decoded(g_mime_utils_header_decode_text(japaneseParserOptions(), headerTextForGMime(name).constData()));
    return fromUtf8(decoded.get());
}

QDateTime MimeMessageReader::localDate() const {
    if (!message_) return {};
    GDateTime* date = g_mime_message_get_date(message_.get());
    if (!date) return {};
    const qint64 ms = g_date_time_to_unix(date) * 1000 + g_date_time_get_microsecond(date) / 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

std::optional<Mailbox> MimeMessageReader::firstFrom() const {
    const QByteArray from = headerTextForGMime("From");
    if (from.isEmpty()) return std::nullopt;
    GObjectPtr<InternetAddressList> list(internet_address_list_parse(japaneseParserOptions(), from.constData()));
    InternetAddressMailbox* mailbox = firstMailbox(list.get());
    if (!mailbox) return std::nullopt;
    return Mailbox{fromUtf8(internet_address_get_name(INTERNET_ADDRESS(mailbox))),
                   fromUtf8(internet_address_mailbox_get_addr(mailbox))};
}

QString MimeMessageReader::subject() const {
    return decodedHeaderText("Subject");
}

QVector<MimeLeafPart> MimeMessageReader::leafParts() const {
    QVector<MimeLeafPart> leaves;
    if (!message_) return leaves;
    if (GMimeObject* body = g_mime_message_get_mime_part(message_.get())) collectLeaves(body, leaves);
    return leaves;
}

}  // namespace korvessa
