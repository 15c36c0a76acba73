/*
 * Implements the core's dialog interface with Qt. Yes/no questions and messages run as modal
 * message boxes titled kProgramTitle and centred on their screen. Status text goes to the sink
 * given at construction. File and folder choices run modal file dialogs on parent_, and each
 * chooser returns an empty result when the user cancels.
 */
#include "ui/QtUserDialogs.h"

#include "archive/ConnectionTarget.h"

#include <QFileDialog>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace korvessa::ui {
namespace {

// Questions and messages sit in the middle of the screen, wherever the
// window is and whether it is shown yet.
void centreOnScreen(QWidget& box) {
    // Sizing first gives the box its final rect, so the centre computed below matches what is
    // shown.
    box.adjustSize();
    // Falls back to the primary screen while the box has none; with no screen at all the box keeps
    // Qt's own placement.
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (screen) box.move(screen->availableGeometry().center() - box.rect().center());
}

}  // namespace

QtUserDialogs::QtUserDialogs(QWidget* parent, std::function<void(const QString&)> statusSink)
    : parent_(parent), statusSink_(std::move(statusSink)) {}

bool QtUserDialogs::askYesNo(const QString& text, bool defaultYes) {
    QMessageBox box(QMessageBox::Question, kProgramTitle, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    centreOnScreen(box);
    // Only the Yes button gives true; any other result gives false.
    return box.exec() == QMessageBox::Yes;
}

void QtUserDialogs::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::Information, kProgramTitle, text, QMessageBox::Ok, parent_);
    centreOnScreen(box);
    box.exec();
}

void QtUserDialogs::setStatusText(const QString& text) {
    // Without a sink the text is dropped.
    if (statusSink_) statusSink_(text);
}

void QtUserDialogs::showProgress(const QString& text) {
    setStatusText(text);
    // Paints and other window events, but no clicks or keys: a command
    // started inside the copy would see half a run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

FileChoice QtUserDialogs::chooseFilesToOpen(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, request.caption, request.folder);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    // An index outside the filter list is ignored.
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
        dialog.selectNameFilter(request.filters[request.filterIndex]);
    if (dialog.exec() != QDialog::Accepted) return {};
    // The index returned is the chosen filter's position in request.filters, or -1 when it is not
    // there.
    return {dialog.selectedFiles(), static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()))};
}

QString QtUserDialogs::chooseFileToSave(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, request.caption, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(request.filters);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty string if no file came back.
    return dialog.selectedFiles().value(0);
}

QString QtUserDialogs::chooseFolder(const QString& caption, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent_, caption, startFolder);
}

}  // namespace korvessa::ui
