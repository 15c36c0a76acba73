#pragma once
// What the widget tests share: a watch over modal dialogs, and the real main
// window over a private home, driven with clicks, double clicks and keys on
// its widgets.
#include "session/Commands.h"
#include "tests/support/TestEnvironment.h"
#include "ui/MainWindow.h"

#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

class QAbstractButton;
class QMenu;
class QTableView;

namespace korvessa::test {

// Answers modal dialogs as a user would. A dialog with no answer waiting is
// closed and its text recorded, so that a test fails instead of hanging.
class ModalWatch {
public:
    ModalWatch();
    // The next modal dialog is handed to `answer`, which closes it.
    void answerNext(std::function<void(QWidget& dialog)> answer);
    // Clicks the button showing `caption` in the next message box; records
    // the box's text in `answered`.
    void clickInNextBox(const QString& caption);

    QStringList unexpected;  // texts of dialogs nobody answered
    QStringList answered;    // texts of message boxes answered by clickInNextBox

private:
    void look();
    QTimer timer_;
    std::deque<std::function<void(QWidget&)>> answers_;
    QWidget* handled_ = nullptr;
};

// Types `text` into `widget` key by key, Japanese included, as an input
// method delivers committed characters.
void typeText(QWidget* widget, const QString& text);

class WindowFixture : public ::testing::Test {
protected:
    WindowFixture();
    ~WindowFixture() override;

    // A new main window on the home's data folder, shown; the archive opened
    // when `withArchive`. `dialogs`, when given, answers the window's
    // questions and file choices instead of real dialogs.
    void startWindow(const QStringList& arguments = {}, bool withArchive = true, UserDialogs* dialogs = nullptr);
    // Closes the window as the user does: the settings and side files are
    // written.
    void closeWindow();
    ui::MainWindow& window() { return *window_; }

    // The button bar's button for `command`, clicked.
    void clickButton(Command command);
    // The menu entry of the menu bar with `caption` under the menu `menu`,
    // triggered as a click on it does.
    void chooseMenu(const QString& menu, const QString& caption);
    // The entry `caption` of a pop-up menu, triggered.
    static void choosePopupEntry(QMenu& popup, const QString& caption);
    // A double click on row `row` of the archive list.
    void doubleClickListRow(int row);
    QTableView& listGrid();

    // The settings file as it is on disk.
    QString settingsValue(const QString& section, const QString& key);

    TemporaryHome home;
    QString dataFolder;
    ModalWatch modals;
    std::unique_ptr<ui::MainWindow> window_;
};

}  // namespace korvessa::test
