/*
 * Keeps one decryption's input and output in a fresh temporary folder: the constructor fixes both
 * paths, createInput makes the input for the caller to fill, and readOutput collects what gpg
 * wrote.
 */
#include "mailread/pgp/GpgWorkFiles.h"

#include "mailread/tnef/SafeFileName.h"

#include <QFile>
#include <QFileInfo>

namespace korvessa {

GpgWorkFiles::GpgWorkFiles(const QString& workFolder, const QString& itemName)
    : dir_(workFolder + QStringLiteral("gpg-XXXXXX")) {
    const QString name = itemName.isEmpty() ? QStringLiteral("message.asc") : safeFileName(itemName);
    input_ = dir_.filePath(name);
    // Example: item "mail.pgp.asc" gives input "mail.pgp.asc" and output "Dcr_mail.pgp.txt", since
    // completeBaseName drops only the last suffix.
    output_ = dir_.filePath(QStringLiteral("Dcr_") + QFileInfo(name).completeBaseName() + QStringLiteral(".txt"));
}

bool GpgWorkFiles::createInput(QString& error) const {
    QFile file(input_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        error = file.errorString();
        return false;
    }
    return true;
}

std::optional<QByteArray> GpgWorkFiles::readOutput() const {
    QFile file(output_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

}  // namespace korvessa
