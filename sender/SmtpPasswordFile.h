#pragma once
// "$SMTPPass_Code": the SMTP password kept between runs, readable by its owner
// only.
#include <QString>

namespace korvessa {
class UserDialogs;

// The password stored in the file at `path`; empty when the file is missing,
// too short or damaged.
QString readSmtpPasswordFile(const QString& path);

// Stores the password field's text, trimmed; a field that is empty or blank
// leaves the file as it is, so a stray blank never erases the password. Returns the failure's own text, or empty on success; on failure
// the file keeps its previous contents.
QString storeSmtpPassword(const QString& path, const QString& fieldText);
// Why a password typed on standard input cannot be stored (blank, more than
// one line, a NUL byte), or empty when it can. One final line break is the
// end of the typed line, not part of the password.
QString typedPasswordProblem(const QString& typed);

// The password command "保存": the same, showing a failure.
bool saveSmtpPassword(const QString& path, const QString& fieldText, UserDialogs& dialogs);

}  // namespace korvessa
