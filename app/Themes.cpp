#include "app/Themes.h"

#include "app/UserDialogs.h"

#include <QFileInfo>

namespace korvessa {

StartArguments parseStartArguments(const QStringList& args) {
    StartArguments result;
    if (args.isEmpty()) return result;
    const QString& first = args.first();
    qsizetype filesFrom = 0;
    if (!first.isEmpty() && !QFileInfo(first).isFile()) {
        filesFrom = 1;
        bool numeric = false;
        const int value = first.toInt(&numeric);
        if (first.contains(QStringLiteral("help"), Qt::CaseInsensitive))
            result.helpRequested = true;
        else if (numeric)
            result.theme = (value < 0 || value > 3) ? 0 : value;
    }
    result.mailFiles = args.mid(filesFrom);
    result.mailFiles.removeAll(QString());
    return result;
}

Command themeCommand(int styleNum) {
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
