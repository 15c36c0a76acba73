#include "sender/SmtpPasswordFile.h"

#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "sender/PassCode.h"
#include "sender/TextTrim.h"

#include <QSaveFile>

namespace korvessa {
namespace {

// Written through a temporary file that is private from the start, so the
// password never lies in a file others may read, not even for a moment.
QString writePrivateFile(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(contents) != contents.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}

}  // namespace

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
    const QString error = writePrivateFile(path, *stored);
    if (error.isEmpty()) return true;
    dialogs.showMessage(QStringLiteral("%1 を書き込めませんでした: %2").arg(path, error));
    return false;
}

}  // namespace korvessa
