#pragma once
// What the sender's tests share: one GUI application (the template editor's
// document lives in Qt GUI) and a desktop association that opens side files
// in a small scripted "editor", run by the real xdg-open.
#include "tests/support/TestEnvironment.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace korvessa::test {

void ensureGuiApplication();

// Associates text/plain and text/rtf with an editor script that replaces
// every "before" in the opened file by "after" after a short pause, and
// lets xdg-open find it (generic desktop, a display named).
class ScriptedEditorAssociation {
public:
    explicit ScriptedEditorAssociation(const TemporaryHome& home);
    // Points PATH at an empty folder, so that no opener can be started.
    void hideOpeners();

private:
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

}  // namespace korvessa::test
