/*
 * Maps a theme number to its command and decides whether choosing it keeps the theme, is declined,
 * or needs a restart.
 */
#include "session/ThemeCommands.h"

#include "app/UserDialogs.h"

namespace korvessa {

Command themeCommand(int styleNum) {
    // Theme n is the nth command after Theme0, so the theme commands must stay consecutive in
    // Command.
    return static_cast<Command>(static_cast<int>(Command::Theme0) + styleNum);
}

ThemeChange ThemeExecute(int n, int& StyleNum, CommandRegistry& commands, UserDialogs& dialogs) {
    const Command command = themeCommand(n);
    if (n == StyleNum) {
        commands.setChecked(command, true);
        return ThemeChange::None;
    }
    if (!dialogs.askYesNo(QStringLiteral("スタイル変更を有効にするために\r\nプログラムを再起動します"), true)) {
        commands.setChecked(command, false);
        return ThemeChange::Declined;
    }
    StyleNum = n;
    return ThemeChange::Restart;
}

}  // namespace korvessa
