#pragma once
// What the window shows of a mail file (.eml or Outlook .msg), read without
// the window: the record with the body view's text and the body kind, the
// HTML view's text and the parts with their decoded sizes and digests. The
// bulk import stores the record; PGP blocks are stored as they stand.
#include "archive/DBUpdate.h"

#include <QString>
#include <QVector>
#include <optional>

namespace korvessa {

struct ShownPart {
    bool isAttachment = false;
    QString contentType;
    QString fileName;
    qint64 size = 0;    // of the decoded content
    QByteArray sha256;  // of the decoded content, in hex
};

struct ShownMessage {
    BibliographicRecord record;  // MailBody is the body view's text
    QString html;                // the HTML view's text; empty when none is shown
    QVector<ShownPart> parts;
};

// Reads `path` by its extension: a ".msg" compound file as an Outlook item,
// anything else as a MIME mail. Nothing, with the reason in `error`, when it
// holds no message.
std::optional<ShownMessage> readShownMessage(const QString& path, const QStringList& mailAccounts, QString& error);

// The registration input for the mail at `path` (by its extension, as
// above), or nothing when it holds no message.
std::optional<RegistrationInput> readMessageForArchive(const QString& path, const QStringList& mailAccounts);

}  // namespace korvessa
