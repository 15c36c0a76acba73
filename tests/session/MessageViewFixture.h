#pragma once
// The window's core without a window, over a private home: the commands, the
// views, the message view with its presenter, the message on screen and the
// import loop, wired as the window wires them. The HTML view records what it
// was asked to show (the real browser is exercised by the window tests); the
// dialogs answer from a script and note which mail was on screen at each
// question.
#include "app/AppFolders.h"
#include "app/AppSession.h"
#include "archive/ArchiveListPort.h"
#include "session/HtmlViewPort.h"
#include "session/WindowSession.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace korvessa::test {

class RecordingHtmlView : public HtmlViewPort {
public:
    bool created = false;
    int creations = 0;
    int closes = 0;
    QString dataFolder;
    QString html;
    double zoom = 1.0;

    bool isCreated() const override { return created; }
    void startCreation(const QString& folder) override {
        dataFolder = folder;
        created = true;
        ++creations;
    }
    bool creationComplete() const override { return created; }
    double zoomFactor() const override { return zoom; }
    void setZoomFactor(double factor) override { zoom = factor; }
    void navigateToString(const QString& text) override { html = text; }
    void closeBrowser() override {
        created = false;
        html.clear();
        ++closes;
    }
};

class OpenableList : public ArchiveListPort {
public:
    bool opened = false;
    bool isOpen() const override { return opened; }
    void open() override { opened = true; }
    void close() override { opened = false; }
    bool hasRows() const override { return true; }
    bool isFiltered() const override { return false; }
    void removeFilter() override {}
};

// Remembers which mail was on screen when each question was asked.
class WatchingDialogs : public ScriptedDialogs {
public:
    const MessageView* view = nullptr;
    QStringList shownAtQuestion;
    bool askYesNo(const QString& text, bool defaultYes) override {
        if (view) shownAtQuestion << view->record.Message_Subject;
        return ScriptedDialogs::askYesNo(text, defaultYes);
    }
};

class MessageViewFixture : public ::testing::Test {
protected:
    MessageViewFixture() {
        dialogs.view = &view;
        views.setArchiveList(&list);
        QDir().mkpath(folders.workFolder());
    }

    // Writes a mail made in the test into the temporary home.
    QString writeMail(const QString& name, const QByteArray& text) {
        const QString path = home.path() + u'/' + name;
        writeAll(path, text);
        return path;
    }

    TemporaryHome home;
    AppSession app{AppFolders::resolve(home.programFolder(), QStringLiteral("korvessa"))};
    const AppFolders& folders = app.folders();
    Settings& settings = app.settings;
    WatchingDialogs dialogs;
    RecordingHtmlView html;
    WindowSession session{app, dialogs, html, 96};
    CommandRegistry& commands = session.commands();
    MainWindowViews& views = session.views();
    MessageView& view = session.messageView();
    MessagePresenter& presenter = session.presenter();
    MessageOnScreen& shown = session.shown();
    MailImport& import = session.mailImport();
    OpenableList list;
};

}  // namespace korvessa::test
