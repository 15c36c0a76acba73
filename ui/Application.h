#pragma once
// The application object as the program sets it up: Qt's own dialogs and
// buttons speak Japanese, and the desktop finds the program's entry. No
// display name is set: the platform would append it to every window title,
// which the program forms itself.
class QApplication;

namespace korvessa::ui {

// Loads Qt's Japanese translations when the system has them. True when they
// were loaded.
bool setUpApplication(QApplication& app);

}  // namespace korvessa::ui
