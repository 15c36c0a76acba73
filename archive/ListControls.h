#pragma once
// The archive list's own rules, apart from any window: the title-click sort
// toggle, the font size steps and where the list window sits.
#include <QString>

namespace korvessa {
class ArchiveTable;

// `srtcnum`: one counter for all columns; its parity alone picks the
// direction of the next click, even for descending.
class ListSortToggle {
public:
    // Orders the table by `fieldName` and counts the click. When the table
    // refuses the order, `error` says why and the counter stays.
    bool DBGrid1TitleClick(ArchiveTable& table, const QString& fieldName, QString* error);
    int srtcnum() const { return srtcnum_; }

private:
    int srtcnum_ = 0;
};

// S1Click and S2Click: a tenth down above 10 points, one point below; a
// tenth up from 10 points, one point below. No floor, no ceiling.
int smallerListFontSize(int size);
int largerListFontSize(int size);

// How the list window sizes itself where it sits: docked as the last page
// ("DB List View") or floating beside the main window. Whether it floats is
// the main window's mode bit ListUndocked, kept with the window's views.
class ListDocking {
public:
    int StartDocNum = 0;    // 0 docked in a page, 1 or more floating
    int LstWidth = 640;     // the floating size, kept in the settings
    int LstHeight = 240;

    enum class Container { Page, ToolbarStrip, Other };
    enum class AfterDock { Stay, RequestClose };

    // A drag ended; `container` is where the window now sits (Other when it
    // floats). `width`/`height` are its size, set from the remembered size
    // when it docked. Returns whether the window must ask to close.
    AfterDock FormEndDock(Container container, int& width, int& height);
    void FormResize(int width, int height);
};

}  // namespace korvessa
