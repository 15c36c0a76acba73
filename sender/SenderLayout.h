#pragma once
// Which commands of the sender view fit their rows. Widths are in pixels;
// `f` is the screen's logical pixels per inch divided by 96.
#include <array>

namespace korvessa {

// The address list's row: "Del", "Up", "Down", "読込", "保存", "クリア", each
// hidden below its own width.
std::array<bool, 6> addressCommandsShown(int rowWidth, double f);

struct AttachmentHeaderShown {
    bool add;     // "添付読込"
    bool remove;  // "Del"
};
AttachmentHeaderShown attachmentCommandsShown(int headerWidth, double f);

// The template header's "読込", "保存", "クリア"; between 140f and 180f the
// three keep what they showed before.
std::array<bool, 3> templateCommandsShown(int headerWidth, double f, const std::array<bool, 3>& before);
int templateHeaderHeight(double f);

}  // namespace korvessa
