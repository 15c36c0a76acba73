/*
 * Drives the real main window in widget tests. ModalWatch polls for the active modal widget every
 * 50 ms; the timer also fires inside a dialog's own event loop. It hands each new dialog to the
 * next queued answer, or records and closes it. WindowFixture owns the temporary home and the
 * watch, creates the window with startWindow and reaches its widgets by object name or caption.
 * Its destructor fails the test when any dialog went unanswered.
 */
#include "tests/support/WidgetTestSupport.h"

#include "app/IniFile.h"
#include "ui/archive/TDBListFrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace korvessa::test {

ModalWatch::ModalWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(50);
}

void ModalWatch::answerNext(std::function<void(QWidget&)> answer) {
    answers_.push_back(std::move(answer));
}

void ModalWatch::clickInNextBox(const QString& caption) {
    answerNext([this, caption](QWidget& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        // The text is recorded before the click, so it is kept even when the click destroys the
        // box.
        answered << box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) return b->click();
        ADD_FAILURE() << "no button " << caption.toStdString() << " among "
                      << box->buttons().size() << " buttons";
        // Rejecting the box keeps the test from hanging on a missing button.
        box->reject();
    });
}

void ModalWatch::look() {
    QWidget* dialog = QApplication::activeModalWidget();
    // A later dialog may sit at the address of one handled before.
    if (!dialog) handled_ = nullptr;
    if (!dialog || dialog == handled_) return;
    handled_ = dialog;
    if (!answers_.empty()) {
        const std::function<void(QWidget&)> answer = std::move(answers_.front());
        answers_.pop_front();
        answer(*dialog);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) unexpected << box->text();
    else unexpected << dialog->windowTitle();
    dialog->close();
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Key_unknown with only text makes the widget see committed characters, not key codes;
        // sendEvent delivers each one synchronously.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

WindowFixture::WindowFixture() : dataFolder(home.makePerUserFolder()) {}

WindowFixture::~WindowFixture() {
    // The window is closed first, so dialogs shown while closing are also checked.
    if (window_) closeWindow();
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
}

void WindowFixture::startWindow(const QStringList& arguments, bool withArchive, UserDialogs* dialogs) {
    window_ = std::make_unique<ui::MainWindow>(AppFolders::resolve(home.programFolder(), QStringLiteral("korvessa")),
                                               parseStartArguments(arguments), dialogs);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    if (!withArchive) return;
    window_->openArchive();
    // The message lists any unanswered dialogs, which usually explain a failed archive open.
    ASSERT_TRUE(window_->commands().isEnabled(Command::DBConnect)) << modals.unexpected.join(u'\n').toStdString();
}

void WindowFixture::closeWindow() {
    window_->close();
    window_.reset();
}

void WindowFixture::clickButton(Command command) {
    const QString name = QString::fromLatin1(commandInfo(command).name);
    for (QAction* action : window_->buttonBar()->actions()) {
        // Buttons are matched by the command's name as object name, and clicked with the mouse, so
        // a disabled button does nothing.
        if (action->objectName() != name) continue;
        QWidget* button = window_->buttonBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    FAIL() << "no button for " << name.toStdString();
}

void WindowFixture::chooseMenu(const QString& menu, const QString& caption) {
    for (QAction* top : window_->menuBar()->actions()) {
        if (top->text() != menu || !top->menu()) continue;
        return choosePopupEntry(*top->menu(), caption);
    }
    FAIL() << "no menu " << menu.toStdString();
}

void WindowFixture::choosePopupEntry(QMenu& popup, const QString& caption) {
    for (QAction* action : popup.actions()) {
        if (action->text() != caption) continue;
        // A click reaches only an enabled entry, as on the screen.
        if (action->isEnabled()) action->trigger();
        return;
    }
    FAIL() << "no entry " << caption.toStdString();
}

QTableView& WindowFixture::listGrid() {
    return *window_->findChild<TDBListFrm*>()->DBGrid1();
}

void WindowFixture::doubleClickListRow(int row) {
    QTableView& grid = listGrid();
    const QPoint at = grid.visualRect(grid.model()->index(row, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    // A single click first, then the double click, as a real double click arrives after a press on
    // the row; column 1 is the one clicked.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
}

QString WindowFixture::settingsValue(const QString& section, const QString& key) {
    // The file is loaded anew on each call, so it shows what was last written to disk. A missing
    // key gives an empty string.
    return IniFile::load(dataFolder + QStringLiteral("korvessa.ini")).readString(section, key, QString());
}

}  // namespace korvessa::test
