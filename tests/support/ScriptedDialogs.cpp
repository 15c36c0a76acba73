/*
 * Implements UserDialogs by replaying scripted answers in order and recording what the program
 * asked or showed. Each question first records its text or request and then consumes the front
 * answer of its own queue. An exhausted queue fails the test but returns a default value, so the
 * program keeps running instead of blocking.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace korvessa::test {
namespace {

template <class T>
T next(std::deque<T>& answers, const char* what) {
    if (answers.empty()) {
        // The default value is false, an empty FileChoice or an empty QString, depending on the
        // queue.
        ADD_FAILURE() << "the program asked for " << what << " but the script has no answer left";
        return T();
    }
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

bool ScriptedDialogs::askYesNo(const QString& text, bool defaultYes) {
    questions.push_back({text, defaultYes});
    return next(yesNoAnswers, "a Yes/No answer");
}

void ScriptedDialogs::showMessage(const QString& text) {
    messages << text;
}

void ScriptedDialogs::setStatusText(const QString& text) {
    statusTexts << text;
}

FileChoice ScriptedDialogs::chooseFilesToOpen(const FileDialogRequest& request) {
    openRequests.push_back(request);
    return next(openAnswers, "files to open");
}

QString ScriptedDialogs::chooseFileToSave(const FileDialogRequest& request) {
    saveRequests.push_back(request);
    return next(saveAnswers, "a file to save");
}

// Unlike the file choices, folder requests leave no record.
QString ScriptedDialogs::chooseFolder(const QString&, const QString&) {
    return next(folderAnswers, "a folder");
}

}  // namespace korvessa::test
