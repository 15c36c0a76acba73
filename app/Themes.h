#pragma once
// Choosing the visual theme: the start arguments and the five theme commands.
#include "app/Commands.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvessa {
class UserDialogs;

inline const QString kThemeArgumentHelp = QStringLiteral("コマンドライン引数\r\n0:Win/1:ライト/2:ダーク/3:Win10");

struct StartArguments {
    // The theme for this run given as the first argument, 0..3.
    std::optional<int> theme;
    // The first argument asked for the help text.
    bool helpRequested = false;
    // Mail files to open, named after the optional theme argument.
    QStringList mailFiles;
};

// `args` without the program name. A first argument that names an existing
// file is a mail file; otherwise "help" in any letter case asks for help, and
// an integer chooses a theme (below 0 or above 3 counts as 0). Anything else
// in first place counts as no argument.
StartArguments parseStartArguments(const QStringList& args);

Command themeCommand(int styleNum);

enum class ThemeChange { None, Declined, Restart };

// Theme command `n` chosen while `StyleNum` is in use. The command's check
// mark has already toggled, as theme commands do by themselves. On Restart
// `StyleNum` holds `n` and the program is to close and start again.
ThemeChange ThemeExecute(int n, int& StyleNum, CommandRegistry& commands, UserDialogs& dialogs);

}  // namespace korvessa
