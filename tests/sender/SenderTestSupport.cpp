/*
 * Shared setup for the sender tests: one GUI application for the process, and a temporary desktop
 * configuration that maps plain text and RTF files to a shell-script editor. The association
 * writes its script and desktop entry under its own temporary folder and the default-application
 * list under the given home's configuration folder. It holds its environment changes in env_ for
 * as long as it lives, and hideOpeners adds one more.
 */
#include "tests/sender/SenderTestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace korvessa::test {

void ensureGuiApplication() {
    // Does nothing when any Qt application object already exists, so every suite may call it.
    if (QCoreApplication::instance()) return;
    // Falls back to the offscreen platform when none is chosen, so no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QGuiApplication keeps references to them for its whole
    // life. The application itself is a function-local static, created on the first call and
    // destroyed at exit.
    static int argc = 1;
    static char name[] = "korvessa_sender_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

ScriptedEditorAssociation::ScriptedEditorAssociation(const TemporaryHome& home) {
    const QString data = dir_.filePath(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/applications"));
    const QString script = dir_.filePath(QStringLiteral("editor.sh"));
    // The script waits one second before it edits the file in place.
    writeAll(script, "#!/bin/sh\nsleep 1\nsed -i 's/before/after/g' \"$1\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeAll(data + QStringLiteral("/applications/korvessa-test-editor.desktop"),
             "[Desktop Entry]\nType=Application\nName=Test editor\nExec=" + QFile::encodeName(script) + " %f\n");
    writeAll(home.configHome() + QStringLiteral("/mimeapps.list"),
             "[Default Applications]\ntext/plain=korvessa-test-editor.desktop\ntext/rtf=korvessa-test-editor.desktop\n");
    env_.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", QFile::encodeName(data)));
    env_.push_back(std::make_unique<ScopedEnv>("DISPLAY", ":0"));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", QByteArray()));
}

void ScriptedEditorAssociation::hideOpeners() {
    const QString empty = dir_.filePath(QStringLiteral("empty-bin"));
    QDir().mkpath(empty);
    env_.push_back(std::make_unique<ScopedEnv>("PATH", QFile::encodeName(empty)));
}

}  // namespace korvessa::test
