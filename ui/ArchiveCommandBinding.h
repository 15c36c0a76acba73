#pragma once
// The archive's row commands ("メッセージの表示", "メッセージファイルのエクスポート",
// "メッセージの削除") and "メールを保存する", run against the window's own state:
// the mode word, the files read last, the command states and the message view.
#include "archive/MessageCommands.h"

#include <QString>
#include <functional>

namespace korvessa {
class ArchiveStartup;
class MailImport;
class MainWindowViews;
class MessagePresenter;
class MessageView;
class TDBListFrm;
class UserDialogs;
struct Settings;
}  // namespace korvessa

namespace korvessa::ui {

class ArchiveCommandBinding {
public:
    struct Parts {
        ArchiveStartup& archive;
        TDBListFrm& list;
        MainWindowViews& views;
        MessagePresenter& presenter;
        MessageView& view;
        MailImport& import;
        Settings& settings;
        UserDialogs& dialogs;
        QString workFolder;
    };
    explicit ArchiveCommandBinding(Parts parts) : p_(std::move(parts)) {}

    // Binds the four commands' work in the registry of `views`.
    void bind();

private:
    using Work = std::function<void(const QSqlDatabase&, const CurrentRow&, ArchiveCommandState&)>;
    // Runs `work` with the window's state handed over and taken back. The
    // row commands need the archive connected; saving a mail does not.
    void run(const Work& work, bool needsConnection = true);

    Parts p_;
    int MsgReadCounter = 0;
    QString mwk_MessageFile;
};

}  // namespace korvessa::ui
