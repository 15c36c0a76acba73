#pragma once
// The commands of the message template editor (Button22Click load,
// Button23Click save, Button24Click clear, Button26Click edit in the
// associated program, InsertC1..InsertC3), working on the editor's document.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextCursor;
class QTextDocument;

namespace korvessa {
struct AppFolders;
class UserDialogs;

inline const QString kClearTemplateQuestion = QStringLiteral("メッセージの内容を削除します。\r\n処理を行いますか？");
inline const QStringList kTemplateFilters{QStringLiteral("リッチテキストファイル (*.rtf)"),
                                          QStringLiteral("テキストファイル (*.txt)"),
                                          QStringLiteral("全てのファイル(*.*)")};

enum class Placeholder { ToName, FromName, FromAddress };
// Replaces the selection by the placeholder with one blank on each side.
void insertPlaceholder(QTextCursor& cursor, Placeholder placeholder);

// At start: the editor from the session's "$MailBody.rtf"; bytes that cannot
// be read leave it empty.
void loadTemplateFromSession(QTextDocument& editor, const QByteArray& rtf);
// At close: the editor as RTF for "$MailBody.rtf".
QByteArray templateForSession(const QTextDocument& editor);

class TemplateCommands {
public:
    TemplateCommands(QTextDocument& editor, QString& LData_Path, const AppFolders& folders, UserDialogs& dialogs);

    bool loadEnabled = true;
    bool editEnabled = true;

    void loadFromFile();
    void saveToFile();
    void clear();
    void editInAssociatedProgram();

private:
    QTextDocument& editor_;
    QString& lDataPath_;
    const AppFolders& folders_;
    UserDialogs& dialogs_;
};

}  // namespace korvessa
