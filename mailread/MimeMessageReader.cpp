#include "mailread/MimeMessageReader.h"

#include "app/TextCodec.h"
#include "mailread/EncodedWords.h"

#include <QFile>
#include <QRegularExpression>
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

// Where the header section ends (the blank line), or the whole length.
qsizetype headerSectionEnd(const QByteArray& bytes) {
    const qsizetype lf = bytes.indexOf("\n\n"), crlf = bytes.indexOf("\n\r\n");
    if (lf < 0 && crlf < 0) return bytes.size();
    if (lf < 0) return crlf;
    return crlf < 0 ? lf : std::min(lf, crlf);
}

// How much of a file is looked at for a NUL among its headers.
constexpr qint64 kHeaderProbe = 1 << 20;

bool headerSectionHasNul(const QByteArray& start) {
    const qsizetype nul = start.indexOf('\0');
    return nul >= 0 && nul < headerSectionEnd(start);
}

// GMime keeps header values as C strings, so a NUL would cut the value there
// (and a cut Message-ID could give two mails one key). The NULs carry no
// text; dropping them keeps every character around them.
QByteArray withoutHeaderNuls(const QByteArray& bytes) {
    if (!headerSectionHasNul(bytes)) return bytes;
    const qsizetype end = headerSectionEnd(bytes);
    return QByteArray(bytes.left(end)).replace('\0', QByteArray()) + bytes.mid(end);
}

// Some mailers write the time with dots (15.05.33), which GMime reads as a
// day without a time. The same text with colons, or empty when the time is
// written as it should be.
QString withColonTime(const QString& date) {
    static const QRegularExpression dotted(
        QStringLiteral(R"((?<=\s)(\d{1,2})\.(\d{2})(?:\.(\d{2}))?(?=\s|$))"));
    const QRegularExpressionMatch m = dotted.match(date);
    if (!m.hasMatch()) return {};
    const QString seconds = m.captured(3).isEmpty() ? QStringLiteral("00") : m.captured(3);
    QString fixed = date;
    return fixed.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + u':' + m.captured(2) + u':' + seconds);
}

QDateTime toLocal(GDateTime* date) {
    const qint64 ms = g_date_time_to_unix(date) * 1000 + g_date_time_get_microsecond(date) / 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

}  // namespace

QByteArray partHeader(GMimeObject* object, const char* name) {
    GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    return header ? unfold(g_mime_header_get_raw_value(header)) : QByteArray();
}

QString effectiveContentType(GMimeObject* object) {
    // "Content-Type: text" names no subtype; GMime reads it as
    // application/octet-stream, and the text would become an attachment.
    const QByteArray raw = partHeader(object, "Content-Type");
    const QByteArray type = raw.left(raw.indexOf(';')).trimmed().toLower();
    if (type == "text") return QStringLiteral("text/plain");
    GMimeContentType* contentType = g_mime_object_get_content_type(object);
    if (!contentType) return QStringLiteral("text/plain");
    GCharPtr mimeType(g_mime_content_type_get_mime_type(contentType));
    return fromUtf8(mimeType.get()).toLower();
}

namespace {

// The file name a part gives: Content-Disposition's filename, else
// Content-Type's name, decoded by the program's own rules. GMime's answer
// serves only for syntax those rules do not read.
QString partFileName(GMimeObject* object, const RawHeaderText& rawText) {
    if (auto name = headerParameter(partHeader(object, "Content-Disposition"), "filename", rawText)) return *name;
    if (auto name = headerParameter(partHeader(object, "Content-Type"), "name", rawText)) return *name;
    return GMIME_IS_PART(object) ? fromUtf8(g_mime_part_get_filename(GMIME_PART(object))) : QString();
}

void collectLeaves(GMimeObject* object, QVector<MimeLeafPart>& leaves, const RawHeaderText& rawText) {
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) collectLeaves(g_mime_multipart_get_part(multipart, i), leaves, rawText);
        return;
    }
    MimeLeafPart leaf;
    leaf.contentType = effectiveContentType(object);
    const char* disposition = g_mime_object_get_disposition(object);
    const bool dispositionAttachment = disposition && g_ascii_strcasecmp(disposition, "attachment") == 0;
    if (GMIME_IS_PART(object)) leaf.fileName = partFileName(object, rawText);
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
    if (QFile file(path); file.open(QIODevice::ReadOnly) && headerSectionHasNul(file.read(kHeaderProbe)))
        return loadBytes(file.seek(0) ? file.readAll() : QByteArray());
    GError* error = nullptr;
    GObjectPtr<GMimeStream> stream(g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_RDONLY, 0, &error));
    if (!stream) {
        g_clear_error(&error);
        return false;
    }
    return parse(stream.get());
}

bool MimeMessageReader::loadBytes(const QByteArray& given) {
    clear();
    const QByteArray bytes = withoutHeaderNuls(given);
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

RawHeaderText MimeMessageReader::rawText() const {
    return [this](const QByteArray& raw) { return decodeHeaderBytes(raw); };
}

QString MimeMessageReader::headerValue(const char* name) const {
    return decodeHeaderBytes(rawHeaderValue(name));
}

QDateTime MimeMessageReader::localDate() const {
    if (!message_) return {};
    GDateTime* date = g_mime_message_get_date(message_.get());
    if (const QString fixed = withColonTime(headerValue("Date")); !fixed.isEmpty())
        if (GDateTime* parsed = g_mime_utils_header_decode_date(fixed.toUtf8().constData())) {
            const QDateTime result = toLocal(parsed);
            g_date_time_unref(parsed);
            return result;
        }
    return date ? toLocal(date) : QDateTime();
}

std::optional<Mailbox> MimeMessageReader::firstFrom() const {
    // GMime sees the names already decoded: its own decoder keeps only the
    // first of several ISO-2022-JP words.
    const QByteArray from = decodeEncodedWordsInAddresses(rawHeaderValue("From"), rawText()).toUtf8();
    if (from.isEmpty()) return std::nullopt;
    GObjectPtr<InternetAddressList> list(internet_address_list_parse(japaneseParserOptions(), from.constData()));
    InternetAddressMailbox* mailbox = firstMailbox(list.get());
    if (!mailbox) {
        // "MAILER-DAEMON <>": an empty address, which GMime refuses, still
        // has a name.
        static const QRegularExpression nullAddress(QStringLiteral(R"re(^\s*"?(.*?)"?\s*<\s*>\s*$)re"));
        const QRegularExpressionMatch m = nullAddress.match(QString::fromUtf8(from));
        if (m.hasMatch() && !m.captured(1).isEmpty()) return Mailbox{m.captured(1), {}};
        return std::nullopt;
    }
    return Mailbox{fromUtf8(internet_address_get_name(INTERNET_ADDRESS(mailbox))),
                   fromUtf8(internet_address_mailbox_get_addr(mailbox))};
}

QString MimeMessageReader::subject() const {
    return decodeEncodedWords(rawHeaderValue("Subject"), rawText());
}

QVector<MimeLeafPart> MimeMessageReader::leafParts() const {
    QVector<MimeLeafPart> leaves;
    if (!message_) return leaves;
    if (GMimeObject* body = g_mime_message_get_mime_part(message_.get())) collectLeaves(body, leaves, rawText());
    return leaves;
}

}  // namespace korvessa
