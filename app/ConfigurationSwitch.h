#pragma once
// The switch between the individual configuration (the per-user folder) and
// the shared one (the all-users folder, else the program's "config"), offered
// by the version box.
#include "app/AppFolders.h"

#include <QString>
#include <QStringList>

namespace korvessa {
class UserDialogs;

// The files that make a configuration: the settings file and the side files.
// Only these are copied between folders and deleted by a switch; an archive
// or anything else the user keeps in the folder is never touched.
QStringList configurationFileNames(const AppFolders& folders);

// Copies the configuration files present in `source` into `target`,
// replacing existing ones only when `replace` is set. Returns how many of
// them `source` holds; every file that could not be copied is reported.
int CopyFolderFiles(const QString& source, const QString& target, const QStringList& names, bool replace,
                    UserDialogs& dialogs);

class ConfigurationSwitch {
public:
    // `folders` and `common_ConfigFlg` are the main window's fields, which a
    // switch changes.
    ConfigurationSwitch(AppFolders& folders, bool& common_ConfigFlg, UserDialogs& dialogs);

    // 1: running on the shared or shipped configuration; 2: individual.
    int CNum() const { return CNum_; }
    QString CMyAppDataPath() const { return CMyAppDataPath_; }
    // "個別設定にする" or "共通設定にする".
    QString buttonCaption() const;

    void CheckConfigMode();
    // The switch button. True when the program must now restart: the
    // message was shown; the caller closes the window without writing the
    // settings, ends and starts the executable again.
    bool Button1Click();

private:
    void toIndividual();
    bool toShared();
    bool removeIndividualConfiguration();

    AppFolders& folders_;
    bool& common_ConfigFlg_;
    UserDialogs& dialogs_;
    int CNum_ = 0;
    QString CMyAppDataPath_;
};

}  // namespace korvessa
