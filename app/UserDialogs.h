#pragma once
// Everything the core asks of the person in front of the program. The window
// answers with real dialogs; tests answer from a script and keep a record.
#include <QString>
#include <QStringList>

namespace korvessa {

struct FileDialogRequest {
    QString caption;
    QString folder;
    QString fileName;
    QStringList filters;  // "説明 (*.eml)" style
    int filterIndex = 0;
    bool multiple = false;
};

struct FileChoice {
    QStringList files;  // empty when cancelled
    int filterIndex = 0;
    QString folder() const;
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A Yes/No question; true for Yes. `defaultYes` names the default button.
    virtual bool askYesNo(const QString& text, bool defaultYes) = 0;
    // A modal message, centred on the screen.
    virtual void showMessage(const QString& text) = 0;
    // The third status-bar panel: progress and short results.
    virtual void setStatusText(const QString& text) = 0;
    // Progress inside one long step (a large copy). The window keeps painting
    // while it shows it but takes no input, so no other command runs inside.
    virtual void showProgress(const QString& text) { setStatusText(text); }
    virtual FileChoice chooseFilesToOpen(const FileDialogRequest& request) = 0;
    // The chosen path, or empty when cancelled.
    virtual QString chooseFileToSave(const FileDialogRequest& request) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& startFolder) = 0;
};

}  // namespace korvessa
