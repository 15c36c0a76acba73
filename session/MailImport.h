#pragma once
// The import loop: mail files chosen in the open dialog, named on the
// command line or handed over by the desktop, and messages dropped on the
// upper pane. Each is read and shown in turn; with several, the user decides
// once whether all are registered without asking or each is confirmed.
// Each file is shown through the message on screen; registration is the
// command "DB更新", run as a user would run it.
#include "app/AppFolders.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;

namespace korvessa {
class MainWindowViews;
class MessageOnScreen;
class MessageView;
class UserDialogs;
struct Settings;

// One item of a drop: its name and its content stream (none when the source
// offered no content).
struct DroppedItem {
    QString fileName;
    QIODevice* stream = nullptr;  // not owned
    qint64 announcedSize = 0;
};

// The open dialog's filters, in order.
QStringList messageOpenFilters();
QString batchQuestion();
QString perFileQuestion(int remaining, const QString& fileName);

class MailImport {
public:
    MailImport(MainWindowViews& window, MessageOnScreen& shown, MessageView& view, Settings& settings,
               AppFolders folders, UserDialogs& dialogs);

    void MessageOpenExecute();
    // Files named by the command line, the file manager or a second start:
    // the open command's loop without its dialog.
    void openFiles(const QStringList& files);
    void DropEmptyTarget1Drop(const QVector<DroppedItem>& items);
    // A drop that holds folders or mbox files: the mail files (.eml, .msg)
    // and mbox files in the folders at any depth, and the files dropped
    // beside them, go through the open command's loop with its questions,
    // each message of an mbox as a mail file of its own. Other files are
    // left out.
    void DropFolders(const QStringList& paths);

private:
    struct Batch {
        int total = 0;
        int remaining = 0;
        bool batch = false;
    };
    void prepareForOpen();
    void importFiles(const QStringList& files);
    // Reads one chosen file; false when it was not read. An Outlook item is
    // read from its copy in the work folder.
    bool readChosenFile(const QString& file);
    // The place in the work folder's mail-copy folder for a copy of `fileName`.
    QString workCopyPath(const QString& fileName) const;
    // Writes each message of the mbox at `path` into the work folder
    // subfolder `subfolder`; the files written, in the mbox's order.
    QStringList unpackMbox(const QString& path, const QString& subfolder);
    void confirmRegistration(Batch& batch, const QString& path);
    void emptyListsAndBody();
    void registerShown();

    MainWindowViews& window_;
    MessageOnScreen& shown_;
    MessageView& view_;
    Settings& settings_;
    AppFolders folders_;
    UserDialogs& dialogs_;
};

}  // namespace korvessa
