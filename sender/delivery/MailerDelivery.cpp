#include "sender/delivery/MailerDelivery.h"

#include "app/Delay.h"
#include "app/ParameterTable.h"
#include "app/UserDialogs.h"
#include "sender/TextTrim.h"
#include "sender/delivery/KeyStroke.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

namespace korvessa {
namespace {

QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString quoted(const QString& value) {
    return u'\'' + oneLine(value) + u'\'';
}

QString mailbox(const QString& name, const QString& address) {
    return (name.isEmpty() ? address : name) + QStringLiteral(" <") + address + u'>';
}

}  // namespace

QString thunderbirdComposeArgument(const OutgoingMail& mail, const QString& bodyFile) {
    QStringList fields{QStringLiteral("from=") + quoted(mailbox(mail.fromName, mail.fromAddress)),
                       QStringLiteral("to=") + quoted(mailbox(mail.toName, mail.toAddress)),
                       QStringLiteral("message=") + quoted(bodyFile)};
    QStringList existing;
    for (const AttachmentFile& file : mail.attachments)
        if (QFileInfo(file.path).isFile()) existing.append(file.path);
    if (!existing.isEmpty()) fields.append(QStringLiteral("attachment=") + quoted(existing.join(u',')));
    // Last, so that whatever the subject holds cannot end another field.
    fields.append(QStringLiteral("subject=") + quoted(mail.subject));
    return fields.join(u',');
}

ThunderbirdDelivery::ThunderbirdDelivery(QString exePath, QString workFolder, UserDialogs& dialogs, unsigned keyDelayMs)
    : exePath_(trimLowCodes(exePath)), workFolder_(std::move(workFolder)), dialogs_(dialogs), keyDelayMs_(keyDelayMs) {
    if (exePath_ == kDummyData) exePath_.clear();
}

QString ThunderbirdDelivery::checkReady() const {
    if (exePath_.isEmpty() || !QFileInfo(exePath_).isFile()) return kThunderbirdPathMessage;
    return {};
}

DeliveryOutcome ThunderbirdDelivery::deliver(const OutgoingMail& mail) {
    dialogs_.setStatusText(QStringLiteral("送信中 To:") + mail.toName);
    QDir().mkpath(workFolder_);
    // Removed when this message is done, whatever happened.
    QTemporaryFile bodyFile(QDir(workFolder_).filePath(QStringLiteral("compose-XXXXXX.txt")));
    if (!bodyFile.open() || bodyFile.write(mail.body.toUtf8()) < 0 || !bodyFile.flush()) {
        dialogs_.showMessage(kMailerStartFailedMessage);
        return {DeliveryStatus::NotSent, QStringLiteral("本文ファイルを書けません: %1").arg(bodyFile.errorString())};
    }
    bodyFile.close();

    QProcess mailer;
    mailer.setProgram(exePath_);
    mailer.setArguments({QStringLiteral("-compose"), thunderbirdComposeArgument(mail, bodyFile.fileName())});
    mailer.start();
    if (!mailer.waitForStarted()) {
        dialogs_.showMessage(kMailerStartFailedMessage);
        return {DeliveryStatus::NotSent, QStringLiteral("Thunderbird を起動できません: %1").arg(mailer.errorString())};
    }
    Delay(keyDelayMs_);
    const QString keyProblem = sendCtrlEnter();
    if (!keyProblem.isEmpty()) dialogs_.setStatusText(keyProblem);
    while (mailer.state() != QProcess::NotRunning) Delay(10);
    dialogs_.setStatusText(QString());
    if (!keyProblem.isEmpty()) return {DeliveryStatus::NotSent, keyProblem};
    return {DeliveryStatus::Sent, kHandedToThunderbird};
}

DeliveryOutcome OutlookDelivery::deliver(const OutgoingMail&) {
    dialogs_.showMessage(kOutlookUnavailableMessage);
    return {DeliveryStatus::NotSent, kOutlookUnavailableMessage};
}

}  // namespace korvessa
