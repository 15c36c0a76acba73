#pragma once
// "$SMTPPass_Code": the SMTP password kept between runs, readable by its owner
// only.
#include <QString>

namespace korvessa {
class UserDialogs;

// The password stored in the file at `path`; empty when the file is missing,
// too short or damaged.
QString readSmtpPasswordFile(const QString& path);

// Stores the password field's text, trimmed; an empty field leaves the file
// as it is. Returns the failure's own text, or empty on success; on failure
// the file keeps its previous contents.
QString storeSmtpPassword(const QString& path, const QString& fieldText);
// The password command "保存": the same, showing a failure.
bool saveSmtpPassword(const QString& path, const QString& fieldText, UserDialogs& dialogs);

}  // namespace korvessa
