#pragma once
// The commands on the message on screen and on the archive list's current
// row: "DB更新" registers the message on screen; "メッセージの表示" (and a
// double click on the list) shows a stored message again; the export and
// the delete act on the stored message; "メールを保存する" saves the file read
// last, and becomes the export once an archived message has been shown.
#include "app/AppFolders.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace korvessa {
class ArchiveTable;
class MainWindowViews;
class MessageOnScreen;
class MessageView;
class TDm_Ldb;
class UserDialogs;
struct Settings;

class MessageCommands {
public:
    MessageCommands(MainWindowViews& views, MessageOnScreen& shown, MessageView& view, Settings& settings,
                    AppFolders folders, UserDialogs& dialogs);

    // The archive, once the data module has opened it. `currentRow` tells
    // the row under the list's cursor, -1 when there is none.
    void attachArchive(TDm_Ldb& dataModule, std::function<int()> currentRow);
    // Binds the commands' work in the registry.
    void bind();

    void DBUpdateExecute();
    // DBGrid1DblClick: the row's stored message is shown; what was on
    // screen before is not registered under it.
    void DBGrid1DblClick();
    void DispMsgDatExecute();
    void ExprtMsgFileExecute();
    void DelMsgDatExecute();
    void MessageSaveExecute();

private:
    bool connected() const;
    ArchiveTable* table() const;
    void setListCommandsEnabled(bool enabled);

    MainWindowViews& views_;
    MessageOnScreen& shown_;
    MessageView& view_;
    Settings& settings_;
    AppFolders folders_;
    UserDialogs& dialogs_;
    TDm_Ldb* dataModule_ = nullptr;
    std::function<int()> currentRow_;
};

// The delete question for one row.
QString deleteQuestion(const QString& subject, const QDateTime& date, const QString& senderName);

}  // namespace korvessa
