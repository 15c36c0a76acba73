#pragma once
// The commands on the archive list's current row: show the message again,
// export its stored file, delete it; and the save command, which becomes the
// export once an archived message has been shown.
#include "app/ParameterTable.h"
#include "archive/ArchiveKey.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvessa {
class ArchiveTable;
class UserDialogs;

// The main window's state that these commands read and change.
struct ArchiveCommandState {
    bool ArchiveMessageShown = false;  // MainWindowMode bit 0x0001
    int MsgReadCounter = 0;
    QString awk_MessageFile;           // working copy of the message read last
    QString mwk_MessageFile;           // the .msg reader's own copy
    QString MessageFile;               // a mail file opened from disk
    QString Korvessa_Path;             // where the save dialogs open
    bool MessageSaveEnabled = false;
    // DBSelect, DispMsgDat, DelMsgDat, ExprtMsgFile and SetListFontSize, which
    // are enabled together while the list holds rows.
    bool listCommandsEnabled = false;
};

// The list and where the row under the grid cursor is.
struct CurrentRow {
    ArchiveTable& table;
    int row;
};

// What the show command hands the fetched file to.
struct MessageReaders {
    std::function<void(const QString& path)> ReadEmlFile;
    std::function<void(const QString& path)> ReadMsgFile;
    // The text of the "Message ID:" field now.
    std::function<QString()> shownMessageId;
};

void DispMsgDatExecute(const QSqlDatabase& db, const CurrentRow& current, const QString& workFolder,
                       const MessageReaders& readers, ArchiveCommandState& state, UserDialogs& dialogs);

void ExprtMsgFileExecute(const QSqlDatabase& db, const CurrentRow& current, const QString& workFolder,
                         ParameterTable& parameters, ArchiveCommandState& state, UserDialogs& dialogs);

// Deletes both rows of `key` as one unit. False with the engine's text when
// the archive refused; then nothing was deleted. `indexRowsDeleted`, when
// given, receives how many index rows went (0 for a key not stored).
bool DeleteMsgDat(const QSqlDatabase& db, const ArchiveKey& key, QString* error, int* indexRowsDeleted = nullptr);

void DelMsgDatExecute(const QSqlDatabase& db, const CurrentRow& current, ArchiveCommandState& state,
                      UserDialogs& dialogs);

// `rawTextLines` are the lines of the raw-text view, written out when the
// file read last is gone.
void MessageSaveExecute(const QSqlDatabase& db, const CurrentRow& current, const QString& workFolder,
                        ParameterTable& parameters, const QStringList& rawTextLines, ArchiveCommandState& state,
                        UserDialogs& dialogs);

// The delete question for one row.
QString deleteQuestion(const QString& subject, const QDateTime& date, const QString& senderName);

}  // namespace korvessa
