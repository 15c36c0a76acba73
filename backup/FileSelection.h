#pragma once
// The files chosen for a backup run: the before list, filled from the folder
// the browser shows, and the after list, which the run fills with the names
// it copied to.
#include <QString>
#include <QStringList>

namespace korvessa {
class UserDialogs;

class FileSelection {
public:
    static constexpr int kOneByOneLimit = 1000;

    const QStringList& before() const { return before_; }
    const QStringList& after() const { return after_; }
    // "バックアップ実行".
    bool backupEnabled() const { return backupEnabled_; }
    // "一括選択" and "個別選択": only while the file list has entries and no
    // run has filled the after list.
    bool selectionEnabled(bool fileListHasEntries) const { return fileListHasEntries && after_.isEmpty(); }

    // "一括選択": every existing file of `listedPaths` (in display order) that
    // is neither hidden nor a system file; folders are passed over.
    void selectAll(const QStringList& listedPaths, UserDialogs& dialogs);
    // "個別選択" (and a double click, which adds the path to the status).
    void selectOne(const QString& path, bool byDoubleClick, UserDialogs& dialogs);

    // "Del": removes the names at `rows`; the backup button goes off with
    // the last name.
    void removeRows(const QList<int>& rows);
    // "切り取り(&T)": removes them and leaves the backup button alone.
    void cutRows(const QList<int>& rows);
    // "Clear" and "すべてを削除(&A)".
    void clear();
    // "完了": back to the empty state.
    void finish();

    // The copy run moves a copied name from the before list to the after
    // list under its target name.
    void takeCopied(int row, const QString& targetName);

private:
    void removeAt(QList<int> rows);
    QStringList before_;
    QStringList after_;
    bool backupEnabled_ = false;
};

}  // namespace korvessa
