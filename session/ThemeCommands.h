#pragma once
// The five theme commands: a new theme takes effect through a restart.
#include "session/Commands.h"

namespace korvessa {
class UserDialogs;

Command themeCommand(int styleNum);

enum class ThemeChange { None, Declined, Restart };

// Theme command `n` chosen while `StyleNum` is in use. The command's check
// mark has already toggled, as theme commands do by themselves. On Restart
// `StyleNum` holds `n` and the program is to close and start again.
ThemeChange ThemeExecute(int n, int& StyleNum, CommandRegistry& commands, UserDialogs& dialogs);

}  // namespace korvessa
