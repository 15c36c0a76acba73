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

// What the body view and the HTML view of an Outlook item show, and the
// content kind: an item without attachments shows its plain body and, when
// it has one, its HTML body (kind 2); with attachments only the plain body
// (kind 1), none at all for an encrypted PGP/MIME item, and kind 3 when an
// attachment is an ".asc" file.
struct OutlookContent {
    QString body;
    QString html;  // empty: no HTML view
    MDatType type = MDatType::None;
    bool encrypted = false;  // an ".asc" attachment was found
};
OutlookContent readOutlookContent(const OutlookItem& item);

QString outlookSenderName(const QString& senderName);
QString outlookReceiveName(const QString& receivedByName);
// The received-by address, or for an Exchange directory name the address
// of the first MailAccount value that names the recipient and Outlook.
QString outlookReceiveAddress(const QString& receivedByAddress, const QString& receiveName,
                              const QStringList& mailAccounts);

}  // namespace korvessa
