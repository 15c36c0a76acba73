#pragma once
// The import loop: mail files chosen in the open dialog, named on the
// command line or handed over by the desktop, and messages dropped on the
// upper pane. Each is read and shown in turn; with several, the user decides
// once whether all are registered without asking or each is confirmed.
// Registration is the command "DB更新", run as a user would run it.
#include "app/AppFolders.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QIODevice;

namespace korvessa {
class MainWindowViews;
class MessagePresenter;
class MessageView;
class UserDialogs;
struct Settings;

inline const QString kDropUnreadable = QStringLiteral("** メール内容が読めませんでした **");
inline const QString kMsgNotReadable =
    QStringLiteral("Outlookメッセージ(.msg)の読み込みにはまだ対応していません");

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
    MailImport(MainWindowViews& window, MessagePresenter& presenter, MessageView& view, Settings& settings,
               AppFolders folders, UserDialogs& dialogs);

    // The reader of Outlook items. Without one, .msg files are copied to
    // the work folder and then refused with kMsgNotReadable.
    void setMsgReader(std::function<void(const QString& path)> ReadMsgFile) { readMsgFile_ = std::move(ReadMsgFile); }

    void MessageOpenExecute();
    // Files named by the command line, the file manager or a second start:
    // the open command's loop without its dialog.
    void openFiles(const QStringList& files);
    void DropEmptyTarget1Drop(const QVector<DroppedItem>& items);

    const QString& MessageFile() const { return MessageFile_; }
    const QString& awk_MessageFile() const { return awk_MessageFile_; }
    // A command outside the loop (showing a stored message) read another file.
    void setMessageFiles(const QString& MessageFile, const QString& awk_MessageFile) {
        MessageFile_ = MessageFile;
        awk_MessageFile_ = awk_MessageFile;
    }

private:
    struct Batch {
        int total = 0;
        int remaining = 0;
        bool batch = false;
    };
    void prepareForOpen();
    void importFiles(const QStringList& files);
    // Reads one chosen file; false when it was not read.
    bool readChosenFile(const QString& file);
    // True when the Outlook item was read.
    bool readMsg(const QString& path);
    void confirmRegistration(Batch& batch, const QString& path);
    void emptyListsAndBody();
    void registerShown();

    MainWindowViews& window_;
    MessagePresenter& presenter_;
    MessageView& view_;
    Settings& settings_;
    AppFolders folders_;
    UserDialogs& dialogs_;
    std::function<void(const QString&)> readMsgFile_;
    QString MessageFile_;
    QString awk_MessageFile_;
};

}  // namespace korvessa
