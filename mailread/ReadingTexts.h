#pragma once
// What reading mail says to the user, word for word: the texts that both
// opening a file and showing a stored message use.
#include <QString>

namespace korvessa::readingtext {

inline const QString NotAMailFile = QStringLiteral("メールファイルではありません");

}  // namespace korvessa::readingtext
