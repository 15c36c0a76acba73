#pragma once
// What an import takes from the paths a user names: mail files (.eml, .msg),
// mbox files (one file holding many messages, as mail clients export them)
// and folders, walked recursively for the same. Everything else is skipped,
// each with its reason.
#include <QString>
#include <QStringList>
#include <QVector>

namespace korvessa {

// A mail file holds one message (.eml, or an Outlook .msg); an mbox many.
enum class MailSourceKind { MailFile, Mbox };

struct MailSource {
    QString path;
    MailSourceKind kind;
    qint64 size = 0;
    bool named = false;  // named by the user rather than met in a folder
};

struct SkippedSource {
    QString path;
    QString reason;
    bool named = false;  // named by the user rather than met in a folder
};

struct MailCollection {
    QVector<MailSource> sources;  // in the order named; a folder's files sorted by path
    QVector<SkippedSource> skipped;
    qint64 totalBytes = 0;
};

// True when the file begins like an mbox: a "From " separator line.
bool looksLikeMbox(const QString& path);

// The mail sources under `paths`. A named file is taken by its extension
// (.eml, .msg, .mbox, any letter case) or, without one of those, when it
// begins as an mbox; a folder contributes its files of those extensions, and
// its files without an extension that begin as an mbox, at any depth.
MailCollection collectMail(const QStringList& paths);

// True for a path that holds many messages: a folder, or a file that
// collectMail takes as an mbox.
bool holdsManyMessages(const QString& path);

namespace skipreason {
inline const QString NotMail = QStringLiteral("not a mail file (.eml, .msg or mbox)");
inline const QString Missing = QStringLiteral("no such file or folder");
}  // namespace skipreason

}  // namespace korvessa
