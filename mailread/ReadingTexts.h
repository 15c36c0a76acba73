#pragma once
// What reading mail says to the user, word for word: the texts that both
// opening a file and showing a stored message use.
#include <QString>

namespace korvessa::readingtext {

inline const QString NotAMailFile = QStringLiteral("メールファイルではありません");
// A mail file whose content could not be read or copied for reading.
inline const QString MailUnreadable = QStringLiteral("** メール内容が読めませんでした **");

}  // namespace korvessa::readingtext
