#pragma once
// "$SMTPPass_Code": the SMTP password kept between runs, readable by its owner
// only.
#include <QString>

namespace korvessa {
class UserDialogs;

// The password stored in the file at `path`; empty when the file is missing,
// too short or damaged.
QString readSmtpPasswordFile(const QString& path);

// The password command "保存": stores the field's text, trimmed. An empty
// field leaves the file as it is. A failure is shown with its own message
// and the file keeps its previous contents.
bool saveSmtpPassword(const QString& path, const QString& fieldText, UserDialogs& dialogs);

}  // namespace korvessa
