#pragma once
// UserDialogs answered from a script: the answers a user would give, in
// order, and a record of every question, message and status text shown.
#include "app/UserDialogs.h"

#include <QStringList>
#include <deque>

namespace korvessa::test {

class ScriptedDialogs : public UserDialogs {
public:
    std::deque<bool> yesNoAnswers;          // next answer to askYesNo
    std::deque<FileChoice> openAnswers;     // next answer to chooseFilesToOpen
    std::deque<QString> saveAnswers;        // next answer to chooseFileToSave
    std::deque<QString> folderAnswers;      // next answer to chooseFolder

    struct Question {
        QString text;
        bool defaultYes;
    };
    std::vector<Question> questions;
    QStringList messages;
    QStringList statusTexts;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;

    bool askYesNo(const QString& text, bool defaultYes) override;
    void showMessage(const QString& text) override;
    void setStatusText(const QString& text) override;
    FileChoice chooseFilesToOpen(const FileDialogRequest& request) override;
    QString chooseFileToSave(const FileDialogRequest& request) override;
    QString chooseFolder(const QString& caption, const QString& startFolder) override;
};

}  // namespace korvessa::test
