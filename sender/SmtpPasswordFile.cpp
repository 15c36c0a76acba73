#include "sender/SmtpPasswordFile.h"

#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "sender/FileWrite.h"
#include "sender/PassCode.h"
#include "sender/TextTrim.h"

namespace korvessa {

QString readSmtpPasswordFile(const QString& path) {
    return Decrypt_PassCode(readFileBytes(path).value_or(QByteArray()));
}

bool saveSmtpPassword(const QString& path, const QString& fieldText, UserDialogs& dialogs) {
    if (fieldText.isEmpty()) return true;
    const auto stored = Encrypt_PassCode(trimLowCodes(fieldText));
    if (!stored) {
        dialogs.showMessage(QStringLiteral("パスワードに保存できない文字 (Shift_JIS にない文字) が含まれています"));
        return false;
    }
    // The temporary file is private from the start, so the password never
    // lies in a file others may read, not even for a moment.
    const QString error =
        writeFileReportingError(path, *stored, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (error.isEmpty()) return true;
    dialogs.showMessage(error);
    return false;
}

}  // namespace korvessa
