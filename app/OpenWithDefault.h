#pragma once
#include <QString>

namespace korvessa {
class UserDialogs;

inline const QString kProgramNotStartedMessage = QStringLiteral("プログラムが起動できませんでした");

// Opens `path` in the program the desktop associates with its type (through
// xdg-open, else gio) and waits, handling events, until that program has
// ended or the application quits. When no program could be started, or the
// opener reports that it found none, says so; returns whether it opened.
bool OpenWithDefaultAndWait(const QString& path, UserDialogs& dialogs);

}  // namespace korvessa
