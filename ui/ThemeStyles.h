#pragma once
// The five visual styles a user can choose. Unknown numbers leave the style
// as it is.
namespace korvessa::ui {

void applyTheme(int styleNum);

}  // namespace korvessa::ui
