#pragma once
// The bibliographic record of a saved mail, by the rules the archive has
// always stored it under. Every field is derived on its own: a field that
// cannot be derived stays empty and the others are still filled.
#include "mailread/BibliographicRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korvessa {
class MimeMessageReader;

// Fills the eight header fields from a loaded reader. `mailAccounts` are the
// MailAccount1 .. MailAccount10 values ("Name <address>"), which name the
// recipient when the mail does not.
BibliographicRecord readRecordFields(const MimeMessageReader& reader, const QStringList& mailAccounts);

// "2024/05/01 9:05:33"; the time is left out at exactly midnight.
QString formatMessageDate(const QDateTime& local);
// Parses "yyyy/m/d[ h:m[:s]]"; invalid when it does not parse.
QDateTime parseMessageDate(const QString& text);
// "01" .. "12" for the first English month abbreviation the token contains, else "0".
QString MonthStrToNum(const QString& token);

// The pieces of the record taken from the To header as it stands (no
// RFC 2047 decoding).
QString receiveNameFromTo(const QString& to);
QString receiveAddressFromTo(const QString& to);
// The MailAccount fallback for the recipient's display name.
QString nameFromMailAccounts(const QString& receiveName, const QString& receiveAddress,
                             const QStringList& mailAccounts);

}  // namespace korvessa
