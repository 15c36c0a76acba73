/*
 * Keeps the SMTP password in an owner-only file, encoded by the PassCode helpers, and checks
 * passwords typed on standard input before they are stored.
 */
#include "sender/SmtpPasswordFile.h"

#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "sender/FileWrite.h"
#include "sender/PassCode.h"
#include "sender/TextTrim.h"

namespace korvessa {

QString readSmtpPasswordFile(const QString& path) {
    // A file that cannot be read gives empty bytes to Decrypt_PassCode.
    return Decrypt_PassCode(readFileBytes(path).value_or(QByteArray()));
}

QString storeSmtpPassword(const QString& path, const QString& fieldText) {
    const QString password = trimLowCodes(fieldText);
    if (password.isEmpty()) return {};
    const auto stored = Encrypt_PassCode(password);
    // When the password cannot be encoded, the message is returned and the file is left untouched.
    if (!stored) return QStringLiteral("パスワードに保存できない文字 (Shift_JIS にない文字) が含まれています");
    // The temporary file is private from the start, so the password never
    // lies in a file others may read, not even for a moment.
    return writeFileReportingError(path, *stored, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString typedPasswordProblem(const QString& typed) {
    QString line = typed;
    // At most one "\n" and then one "\r" are removed: "pw\r\n" becomes "pw", but "pw\n\n" keeps a
    // line break and is refused.
    if (line.endsWith(u'\n')) line.chop(1);
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.contains(QChar(u'\0'))) return QStringLiteral("パスワードに NUL 文字は使えません");
    if (line.contains(u'\n') || line.contains(u'\r')) return QStringLiteral("パスワードは 1 行で入力してください");
    if (trimLowCodes(line).isEmpty()) return QStringLiteral("パスワードが空です");
    return {};
}

// True on success; an empty or blank field also counts as success.
bool saveSmtpPassword(const QString& path, const QString& fieldText, UserDialogs& dialogs) {
    const QString error = storeSmtpPassword(path, fieldText);
    if (!error.isEmpty()) dialogs.showMessage(error);
    return error.isEmpty();
}

}  // namespace korvessa
