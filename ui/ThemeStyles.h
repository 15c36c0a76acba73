#pragma once
// How each theme looks: the Qt style and palette of the visual styles a user
// can choose (the choice itself is app/Themes.h). Unknown numbers leave the
// style as it is.
namespace korvessa::ui {

void applyTheme(int styleNum);

}  // namespace korvessa::ui
