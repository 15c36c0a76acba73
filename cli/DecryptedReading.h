#pragma once
// korvessa-cli read --decrypt: a mail read the way the window reads it, with
// its PGP content decrypted through the user's own gpg and key agent, and no
// window: what the window would show is collected instead.
#include "app/AppFolders.h"
#include "mailread/BibliographicRecord.h"
#include "mailread/MimeMessageReader.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace korvessa {
class Settings;
}

namespace korvessa::cli {

struct DecryptedReading {
    BibliographicRecord record;      // MailBody: the body as the window shows it
    QVector<MimeLeafPart> parts;     // of the mail itself
    QString html;                    // an HTML body, when one was shown
    QStringList secondList;          // the parts of a decrypted mail
    QStringList messages;            // what the window would have shown in message boxes
    bool pgpFound = false;           // a block or an encrypted-looking attachment was met
    bool decrypted = false;          // and gpg decrypted it
};

// Reads `file` with a work folder of its own inside `scratch`: a block in the
// body is decrypted while reading, then the first attachment that looks
// encrypted, as a double click on it would.
DecryptedReading readDecrypted(const QString& file, Settings& settings, const QString& scratch);

}  // namespace korvessa::cli
