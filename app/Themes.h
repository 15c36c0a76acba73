#pragma once
// The start arguments: a theme for the run, the help request, mail files.
#include <QString>
#include <QStringList>
#include <optional>

namespace korvessa {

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

}  // namespace korvessa
