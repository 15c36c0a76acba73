#pragma once
// Delivery through a mail program on the desktop: Thunderbird's compose
// command with a synthesised send key, or Outlook, which this platform does
// not have.
#include "sender/delivery/MessageDelivery.h"

#include <QStringList>

namespace korvessa {
class UserDialogs;

inline const QString kThunderbirdPathMessage = QStringLiteral("Thunderbird.exeのパス設定をしてください");
inline const QString kOutlookUnavailableMessage =
    QStringLiteral("Outlookの動作環境が不安定です\r\nPCを再起動後、プログラムを実行してください");
inline const QString kMailerStartFailedMessage = QStringLiteral("ERROR");
inline const QString kHandedToThunderbird = QStringLiteral("Thunderbird に渡して送信キーを送りました");

// The compose argument: every value in single quotes, the body by a file
// (message=) so that no text of the body ever has to survive the argument's
// syntax; line breaks in one-line fields become blanks.
QString thunderbirdComposeArgument(const OutgoingMail& mail, const QString& bodyFile);

class ThunderbirdDelivery : public MessageDelivery {
public:
    // `exePath` is ThdrPath ("Dummy Data" when not set); the body files are
    // written into `workFolder` and removed after each message.
    ThunderbirdDelivery(QString exePath, QString workFolder, UserDialogs& dialogs, unsigned keyDelayMs = 1000);

    QString checkReady() const override;
    bool sendsCopyToSender() const override { return false; }
    DeliveryOutcome deliver(const OutgoingMail& mail) override;

private:
    QString exePath_;
    QString workFolder_;
    UserDialogs& dialogs_;
    unsigned keyDelayMs_;
};

class OutlookDelivery : public MessageDelivery {
public:
    explicit OutlookDelivery(UserDialogs& dialogs) : dialogs_(dialogs) {}
    QString checkReady() const override { return {}; }
    bool sendsCopyToSender() const override { return false; }
    DeliveryOutcome deliver(const OutgoingMail& mail) override;

private:
    UserDialogs& dialogs_;
};

}  // namespace korvessa
