#include "sender/delivery/EmlFolderDelivery.h"

#include "sender/FileWrite.h"
#include "sender/delivery/MessageBuilder.h"

#include <QDir>

namespace korvessa {

EmlFolderDelivery::EmlFolderDelivery(QString folder) : folder_(std::move(folder)) {}

QString EmlFolderDelivery::checkReady() const {
    if (!QDir().mkpath(folder_)) return QStringLiteral("フォルダを作れません: %1").arg(folder_);
    return {};
}

DeliveryOutcome EmlFolderDelivery::deliver(const OutgoingMail& mail) {
    const BuiltMessage built = buildMessage(mail);
    if (!built.bytes) return {DeliveryStatus::NotSent, built.error};
    // Numbered in sending order; the address is in the file, not its name,
    // so no address can make a path.
    const QString path = QDir(folder_).filePath(QStringLiteral("%1.eml").arg(++written_, 4, 10, QLatin1Char('0')));
    const QString error = writeFileReportingError(path, *built.bytes);
    if (!error.isEmpty()) return {DeliveryStatus::NotSent, error};
    return {DeliveryStatus::Sent, path};
}

}  // namespace korvessa
