#pragma once
// What a decryption yields, read the way the message view shows it: a
// decrypted MIME message gives its attachments for the second list and its
// first text part for the view; anything else is text.
#include "mailread/MimeMessageReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvessa {

struct DecryptedContent {
    bool hasMimeParts = false;
    QStringList attachments;  // captions for the second list, in order
    bool isHtml = false;      // the first text part is HTML: `text` is markup
    QString text;             // for the body view (or the HTML view)
    QString plainText;        // the first text/plain part, or `text` without parts
};

// Loads `bytes` into `reader` (the reader of decrypted and nested mails, which
// keeps them for the second list's commands) and reads them. Without MIME
// parts the text is the delimited Base64 body when there is one, else the
// body lines.
DecryptedContent readDecryptedMail(MimeMessageReader& reader, const QByteArray& bytes, const QString& delimiter);

// The whole output of a decrypted text block, as ISO-2022-JP when the armour
// said so, else as UTF-8, in the body view's lines.
QString decryptedBlockText(const QByteArray& bytes, bool jis);

}  // namespace korvessa
