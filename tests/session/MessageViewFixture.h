#pragma once
// A message view with its presenter over a private home, and an HTML view
// that records what it was asked to show (the real browser is exercised by
// the window tests).
#include "app/AppFolders.h"
#include "app/ArchiveListPort.h"
#include "app/Commands.h"
#include "app/MainWindowViews.h"
#include "app/Settings.h"
#include "mailread/HtmlViewPort.h"
#include "mailread/MessagePresenter.h"
#include "mailread/MessageView.h"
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

class MessageViewFixture : public ::testing::Test {
protected:
    MessageViewFixture() {
        views.setArchiveList(&list);
        views.setClearMessageView([this] { presenter.ClearMessageView(); });
        QDir().mkpath(folders.workFolder());
    }

    // Writes a mail made in the test into the temporary home.
    QString writeMail(const QString& name, const QByteArray& text) {
        const QString path = home.path() + u'/' + name;
        writeAll(path, text);
        return path;
    }

    TemporaryHome home;
    AppFolders folders = AppFolders::resolve(home.programFolder(), QStringLiteral("korvessa"));
    CommandRegistry commands;
    ScriptedDialogs dialogs;
    MainWindowViews views{commands, dialogs};
    OpenableList list;
    Settings settings;
    MessageView view;
    RecordingHtmlView html;
    MessagePresenter presenter{view, views, html, settings.parameters, folders, dialogs, 96};
};

}  // namespace korvessa::test
