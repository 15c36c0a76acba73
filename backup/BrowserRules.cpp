/*
 * Picks the browser's starting folder and works out the tree and mask-box sizes.
 */
#include "backup/BrowserRules.h"

#include <QDir>
#include <QFileInfo>

namespace korvessa {

QString desktopFolder() {
    return QDir::homePath();
}

QString browserRoot(const QString& Home_HolderPath) {
    const QString home = Home_HolderPath.trimmed();
    return !home.isEmpty() && QFileInfo(home).isDir() ? QDir::cleanPath(home) : desktopFolder();
}

int treeWidthWhenShown(int width) {
    return width < 10 ? 100 : width;
}

// The integer division truncates. For example, at dpi 144 the fixed part is 522, so a 600-pixel
// panel leaves 78.
std::optional<int> maskBoxHeight(int panelHeight, int dpi) {
    const int fixedPart = dpi * 348 / 96;
    if (panelHeight < fixedPart) return std::nullopt;
    return panelHeight - fixedPart;
}

}  // namespace korvessa
