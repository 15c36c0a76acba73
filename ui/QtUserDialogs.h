#pragma once
// The core's questions and messages as real dialogs, centred on the screen.
#include "app/UserDialogs.h"

#include <functional>

class QWidget;

namespace korvessa::ui {

class QtUserDialogs : public UserDialogs {
public:
    // `statusSink` shows text in the third status-bar panel.
    QtUserDialogs(QWidget* parent, std::function<void(const QString&)> statusSink);

    bool askYesNo(const QString& text, bool defaultYes) override;
    void showMessage(const QString& text) override;
    void setStatusText(const QString& text) override;
    void showProgress(const QString& text) override;
    FileChoice chooseFilesToOpen(const FileDialogRequest& request) override;
    QString chooseFileToSave(const FileDialogRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& startFolder) override;

private:
    QWidget* parent_;
    std::function<void(const QString&)> statusSink_;
};

}  // namespace korvessa::ui
