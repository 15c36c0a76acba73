/*
 * Reads one mail file the way the window's message view does, with a presenter, PGP commands and a
 * command registry wired to local views that keep their output instead of drawing it.
 * CollectingDialogs gathers message-box text and answers each yes/no question with its default,
 * while TextHtmlView keeps the last HTML it was given. readDecrypted reads the file, tries the
 * first encrypted-looking attachment, and then copies the view's record, the reader's leaf parts,
 * the HTML, the second list's captions and the collected messages into the result.
 */
#include "cli/DecryptedReading.h"

#include "session/Commands.h"
#include "session/MainWindowViews.h"
#include "app/Settings.h"
#include "app/UserDialogs.h"
#include "session/AttachmentListEvents.h"
#include "session/HtmlViewPort.h"
#include "session/MessagePresenter.h"
#include "session/MessageView.h"
#include "session/SaveDialogFilters.h"
#include "session/PgpCommands.h"

#include <QDir>

namespace korvessa::cli {
namespace {

// Keeps what the window would show in its message boxes; a command-line run
// answers no question and saves nothing.
class CollectingDialogs : public UserDialogs {
public:
    QStringList messages;
    // Taking the default makes a command-line run go the way the window goes when the user just
    // confirms.
    bool askYesNo(const QString&, bool defaultYes) override { return defaultYes; }
    void showMessage(const QString& text) override { messages << text; }
    void setStatusText(const QString&) override {}
    FileChoice chooseFilesToOpen(const FileDialogRequest&) override { return {}; }
    QString chooseFileToSave(const FileDialogRequest&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

// An HTML view that keeps the text it is given.
class TextHtmlView : public HtmlViewPort {
public:
    QString html;
    bool isCreated() const override { return created_; }
    // Creation completes at once, so creationComplete is true as soon as creation starts.
    void startCreation(const QString&) override { created_ = true; }
    bool creationComplete() const override { return created_; }
    double zoomFactor() const override { return zoom_; }
    void setZoomFactor(double factor) override { zoom_ = factor; }
    void navigateToString(const QString& text) override { html = text; }
    // Closing clears the kept text, so result.html holds only what was shown after the last close.
    void closeBrowser() override {
        created_ = false;
        html.clear();
    }

private:
    bool created_ = false;
    double zoom_ = 1.0;
};

}  // namespace

DecryptedReading readDecrypted(const QString& file, Settings& settings, const QString& scratch) {
    AppFolders folders = AppFolders::forRunningProgram();
    // Never the window's own work folder, which a running window removes.
    folders.MyAppDataPath = scratch + u'/';
    QDir().mkpath(folders.workFolder());

    CommandRegistry commands;
    CollectingDialogs dialogs;
    MainWindowViews views(commands, dialogs);
    TextHtmlView html;
    MessageView view;
    MessagePresenter presenter(view, views, html, settings.parameters, folders, dialogs, 96);
    SaveDialogFilters saveFilters;
    PgpCommands pgp(presenter, view, views, settings.parameters, folders, dialogs, saveFilters, 96);
    // The presenter must know pgp before ReadEmlFile, so that a block in the body is decrypted
    // while reading.
    presenter.setPgpDecryption(&pgp);
    // The lambda holds presenter by reference, so it is valid only within this call.
    commands.setHandler(Command::DecryptTnefA1, [&] { presenter.DecryptTnefA1Execute(); });

    presenter.ReadEmlFile(file);
    DecryptedReading result;
    // A body that is itself PGP sets pgpFound even when no attachment looks encrypted.
    result.pgpFound = view.mDatType() == MDatType::Pgp;
    for (const AttachmentItem& item : view.firstList.items) {
        if (!AttachmentListEvents::looksEncrypted(item.caption)) continue;
        result.pgpFound = true;
        // The attachment page is made active as a double click would make it; only the first match
        // is tried before the loop ends.
        views.setActivePage(Page::FirstAttachments);
        pgp.DecryptGpgExecute(item.caption);
        break;
    }
    result.record = view.record;
    result.parts = presenter.reader().leafParts();
    result.html = html.html;
    for (const AttachmentItem& item : view.secondList.items) result.secondList << item.caption;
    result.messages = dialogs.messages;
    // Success is judged only by whether gpg's done message is among the collected messages.
    result.decrypted = dialogs.messages.contains(gpgtext::Done);
    return result;
}

}  // namespace korvessa::cli
