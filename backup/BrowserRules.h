#pragma once
// The folder browser's root and the sizes of its parts.
#include <QString>
#include <optional>

namespace korvessa {

// The desktop as the browser's root: the user's home folder, whose top the
// file managers here start from (the desktop folder itself holds only
// what was put on the screen).
QString desktopFolder();

// The root at start: the home folder setting with blanks trimmed; the
// desktop when it is empty or no folder.
QString browserRoot(const QString& Home_HolderPath);

// The tree's width when it is shown again: a tree dragged narrower than
// 10 pixels comes back 100 wide.
int treeWidthWhenShown(int width);

// The mask box takes what the settings panel of `panelHeight` pixels has
// left under its fixed part of trunc(dpi / 96 × 348) pixels; nothing (the
// box is hidden) in a lower panel.
std::optional<int> maskBoxHeight(int panelHeight, int dpi);

}  // namespace korvessa
