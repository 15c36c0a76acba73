#pragma once
// The parts of a loaded mail as presentation walks them: each leaf with its
// GMime object, so that its text can be read and its content saved.
#include "mailread/MimeMessageReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace korvessa {

struct MessagePart {
    MimeLeafPart leaf;            // type, file name, text part or attachment
    QString description;          // Content-Description, decoded
    GMimeObject* object = nullptr;  // owned by the reader's message
};

// The leaf parts in document order; valid until the reader loads again.
QVector<MessagePart> messageParts(const MimeMessageReader& reader);
// A mail made of MIME parts: a multipart body, or a single body that is an
// attachment rather than text. Other mails are single-part text mails.
bool hasMimeParts(const MimeMessageReader& reader);
// The whole header section of the mail.
QString headerSectionText(const MimeMessageReader& reader);
// The body of a single-part mail as text.
QString singlePartBodyText(const MimeMessageReader& reader);
// The Content-Type header of a single-part mail as it stands; "text/plain"
// when the mail declares none or a type without subtype (the RFC 2045
// default), and for a multipart whose boundary never appears.
QString singlePartContentType(const MimeMessageReader& reader);

// The content with its transfer encoding undone; a forwarded mail
// (message/rfc822) is the mail file it is.
QByteArray decodedContent(GMimeObject* part);
// The same written to `out`; false when writing failed.
bool writeDecodedContent(GMimeObject* part, GMimeStream* out);
// Text as the body view holds it: every line ended by CR LF.
QString asBodyLines(const QString& text);
// The content of a text part as text, in the charset it declares (Japanese
// mail's usual names included); undeclared or unreadable charsets are
// detected.
QString partText(GMimeObject* part);

}  // namespace korvessa
