#pragma once
// One loaded mail file and the questions the program asks of it. The reader
// is emptied before every load, so a file that cannot be read answers with
// empty values rather than the previous mail's.
#include "mailread/EncodedWords.h"
#include "mailread/GMimeHandles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace korvessa {

struct Mailbox {
    QString name;
    QString address;
};

struct MimeLeafPart {
    QString contentType;  // "text/plain"
    QString fileName;     // decoded; empty when the part names none
    bool isAttachment = false;
};

// A raw header of one MIME part, folds joined; empty when absent.
QByteArray partHeader(GMimeObject* object, const char* name);
// The part's type as the program reads it, "text/plain": a header without a
// subtype ("text") or without any Content-Type is plain text, as RFC 2045
// has it.
QString effectiveContentType(GMimeObject* object);

class MimeMessageReader {
public:
    MimeMessageReader();

    // Loads headers and body. False when the file cannot be opened or holds
    // no message; the reader is empty then.
    bool loadFile(const QString& path);
    bool loadBytes(const QByteArray& bytes);
    void clear();
    bool isLoaded() const { return message_ != nullptr; }

    // The number of header fields of the message.
    int headerCount() const;
    // The first header of that name (case ignored), continuation lines
    // joined, surrounding blanks removed, no RFC 2047 decoding. Raw 8-bit or
    // ISO-2022-JP bytes are turned into text. Empty when absent.
    QString headerValue(const char* name) const;

    // The Date header in local time; invalid when absent or unparseable.
    QDateTime localDate() const;
    // The first mailbox of From, its name RFC 2047-decoded and unquoted.
    std::optional<Mailbox> firstFrom() const;
    // The Subject, RFC 2047-decoded.
    QString subject() const;
    // The leaf parts in the order they stand in the mail.
    QVector<MimeLeafPart> leafParts() const;

    GMimeMessage* message() const { return message_.get(); }

    // Raw header bytes as text. Bytes that are neither ISO-2022-JP nor UTF-8
    // are read in the charset the mail declares for its text, when that
    // reads them, else as CP932.
    QString decodeHeaderBytes(const QByteArray& raw) const;
    // decodeHeaderBytes as a function, for the decoders of encoded words.
    RawHeaderText rawText() const;

private:
    // headerValue as bytes, before any character set is applied.
    QByteArray rawHeaderValue(const char* name) const;
    bool parse(GMimeStream* stream);
    GMimeHeader* header(const char* name) const;

    GObjectPtr<GMimeMessage> message_;
    QByteArray textCharset_;  // of the first text part, for raw 8-bit headers
};

}  // namespace korvessa
