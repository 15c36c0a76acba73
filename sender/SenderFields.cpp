/*
 * Rules for how the sender view's fields accept typed text; each takes the field's text and either
 * updates stored settings or returns messages for the user.
 */
#include "sender/SenderFields.h"

#include "app/Settings.h"
#include "sender/TextTrim.h"

namespace korvessa {

// The blank check uses the trimmed text, but the untrimmed text is what gets stored.
void takeOverUnlessBlank(QString& field, const QString& text) {
    if (!trimLowCodes(text).isEmpty()) field = text;
}

MailerChoice mailerChosen(int MailerIndx, const QString& My_MailAddressStr, const QString& accountText) {
    MailerChoice choice;
    // For any mailer other than Outlook, the account field stays disabled and no message is given.
    if (MailerIndx != kMailerOutlook) return choice;
    // A case-insensitive substring test, so any address containing the domain passes.
    if (!My_MailAddressStr.contains(kOutlookWebMailDomain, Qt::CaseInsensitive))
        choice.messages.append(kOutlookAddressMessage);
    choice.accountEnabled = true;
    if (trimLowCodes(accountText).isEmpty()) choice.messages.append(kAccountMissingMessage);
    return choice;
}

// A blank field changes only the mailer index; ExchangerAccountStr keeps its value.
int accountFieldChanged(Settings& settings, const QString& text) {
    if (trimLowCodes(text).isEmpty()) {
        settings.MailerIndx = kMailerThunderbird;
    } else {
        settings.ExchangerAccountStr = text;
    }
    return settings.MailerIndx;
}

}  // namespace korvessa
