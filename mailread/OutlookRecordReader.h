#pragma once
// The bibliographic record of an Outlook item, by the rules the archive has
// always stored such items under: names taken from between angle brackets
// (ASCII or full-width), an Exchange directory name replaced by the user's
// own account address, and the MailAccount fallback of the .eml reader.
#include "mailread/BibliographicRecord.h"

#include <QString>
#include <QStringList>

namespace korvessa {
class OutlookItem;

// The eight fields; `mailAccounts` are the MailAccount1 .. MailAccount10
// values ("Name <address>"). `Account_Key` is always empty.
BibliographicRecord readOutlookRecord(const OutlookItem& item, const QStringList& mailAccounts);

QString outlookSenderName(const QString& senderName);
QString outlookReceiveName(const QString& receivedByName);
// The received-by address, or for an Exchange directory name the address
// of the first MailAccount value that names the recipient and Outlook.
QString outlookReceiveAddress(const QString& receivedByAddress, const QString& receiveName,
                              const QStringList& mailAccounts);

}  // namespace korvessa
