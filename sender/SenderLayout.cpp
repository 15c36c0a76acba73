/*
 * Decides which sender view commands fit their rows, by comparing widths against thresholds scaled
 * by f.
 */
#include "sender/SenderLayout.h"

namespace korvessa {

std::array<bool, 6> addressCommandsShown(int rowWidth, double f) {
    const double limits[6] = {560, 530, 460, 400, 350, 300};
    std::array<bool, 6> shown{};
    // With f = 1.5 and width 800, the first limit is 840, so the first command is hidden, while
    // the second (795) is shown.
    for (int i = 0; i < 6; ++i) shown[i] = rowWidth >= limits[i] * f;
    return shown;
}

AttachmentHeaderShown attachmentCommandsShown(int headerWidth, double f) {
    return {headerWidth >= 190 * f, headerWidth >= 140 * f};
}

// Widths from 140f up to 180f return `before` unchanged, so the buttons do not flicker near one
// threshold.
std::array<bool, 3> templateCommandsShown(int headerWidth, double f, const std::array<bool, 3>& before) {
    if (headerWidth >= 260 * f) return {true, true, true};
    if (headerWidth >= 220 * f) return {false, true, true};
    if (headerWidth >= 180 * f) return {false, false, true};
    if (headerWidth < 140 * f) return {false, false, false};
    return before;
}

int templateHeaderHeight(double f) {
    return static_cast<int>(98 * f);
}

}  // namespace korvessa
