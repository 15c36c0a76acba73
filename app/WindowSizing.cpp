/*
 * Scales the main window's sizes by dpi / 96 and picks picture sizes by dpi band.
 */
#include "app/WindowSizing.h"

#include <cmath>

namespace korvessa {

int scaledByDpi(int dpi, int units) {
    // nearbyint follows the default rounding mode, which rounds halves to even.
    return static_cast<int>(std::nearbyint(static_cast<double>(dpi) * units / 96.0));
}

WindowSizing sizingForDpi(int dpi) {
    WindowSizing s;
    s.CDpi = dpi;
    s.CFunc = dpi / 96.0;
    // At 120 dpi and below, the pictures stay 24 pixels. At 192 dpi and above, button pictures
    // grow to 48, while tool pictures stop at 32.
    if (dpi <= 120) {
        s.buttonImageSize = s.toolImageSize = 24;
    } else if (dpi < 192) {
        s.buttonImageSize = s.toolImageSize = 32;
    } else {
        s.buttonImageSize = 48;
        s.toolImageSize = 32;
    }
    s.statusPanel0Width = scaledByDpi(dpi, 140);
    s.statusPanel1Width = scaledByDpi(dpi, 50);
    // At 144 dpi this is 5 × 144 / 96 = 7.5, which rounds to the even 8.
    s.splitterHeight = scaledByDpi(dpi, 5);
    return s;
}

}  // namespace korvessa
