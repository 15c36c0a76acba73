/*
 * Keeps the list's sort toggle, font steps and floating size as plain counters and numbers that
 * the window's handlers call into.
 */
#include "archive/ListControls.h"

#include "archive/ArchiveTable.h"

namespace korvessa {

bool ListSortToggle::DBGrid1TitleClick(ArchiveTable& table, const QString& fieldName, QString* error) {
    // An even count sorts descending and an odd one ascending: the first click gives "Field:D",
    // and the next click on any column gives "Field:A".
    const QString direction = srtcnum_ % 2 == 0 ? QStringLiteral(":D") : QStringLiteral(":A");
    if (!table.setIndexFieldNames(fieldName + direction, error)) return false;
    ++srtcnum_;
    return true;
}

// Smaller: 20 gives 18, 11 gives 9 and 10 gives 9. Larger: 10 gives 11, 9 gives 10 and 20 gives
// 22.
int smallerListFontSize(int size) {
    return size > 10 ? static_cast<int>(size * 0.9) : size - 1;
}

int largerListFontSize(int size) {
    return size >= 10 ? static_cast<int>(size * 1.1) : size + 1;
}

ListDocking::AfterDock ListDocking::FormEndDock(Container container, int& width, int& height) {
    AfterDock after = AfterDock::Stay;
    if (container == Container::Other) {
        ++StartDocNum;
    } else {
        StartDocNum = 0;
        if (container == Container::ToolbarStrip) after = AfterDock::RequestClose;
    }
    // While floating, the size passed in is remembered; once docked, the remembered floating size
    // is handed back instead.
    if (StartDocNum >= 1) {
        LstWidth = width;
        LstHeight = height;
    } else {
        width = LstWidth;
        height = LstHeight;
    }
    return after;
}

void ListDocking::FormResize(int width, int height) {
    if (StartDocNum == 0) return;
    LstWidth = width;
    LstHeight = height;
}

}  // namespace korvessa
