#pragma once
// How the sender view's fields take over what the user types.
#include <QString>
#include <QStringList>

namespace korvessa {
struct Settings;

// Sender name, host, port and user keep their last value when the control
// is cleared: the untrimmed text is taken only when it is not blank.
void takeOverUnlessBlank(QString& field, const QString& text);

inline constexpr int kMailerOutlook = 0;
inline constexpr int kMailerThunderbird = 1;
inline const QString kOutlookWebMailDomain = QStringLiteral("outlook.com");
inline const QString kOutlookAddressMessage =
    QStringLiteral("送信元アドレスには outlook.com のアドレスを設定してください");
inline const QString kAccountMissingMessage = QStringLiteral("Exchanger Account Name:を入力してください");

// The mailer choice changed: whether the account field is enabled, and what
// the user is told.
struct MailerChoice {
    bool accountEnabled = false;
    QStringList messages;
};
MailerChoice mailerChosen(int MailerIndx, const QString& My_MailAddressStr, const QString& accountText);

// The account field changed: a blank field switches the mailer to
// Thunderbird and keeps the stored account. Returns the mailer index.
int accountFieldChanged(Settings& settings, const QString& text);

}  // namespace korvessa
