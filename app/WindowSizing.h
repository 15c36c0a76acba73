#pragma once
// Sizes of the main window's pictures, status panels and splitter, which
// follow the screen's pixels per inch (96 is the unit).
namespace korvessa {

struct WindowSizing {
    int CDpi = 96;
    double CFunc = 1.0;
    int buttonImageSize = 24;     // the button bar's pictures
    int toolImageSize = 24;       // the file-processing tool bar and SMTP buttons
    int statusPanel0Width = 140;  // the caret position
    int statusPanel1Width = 50;
    int splitterHeight = 5;
};

WindowSizing sizingForDpi(int dpi);

// dpi × units / 96 rounded to the nearest integer, halves to even.
int scaledByDpi(int dpi, int units);

}  // namespace korvessa
