#pragma once
// The program's persistent state for one run: its folders, the settings and
// the side files, loaded at start and written back at close.
#include "app/AppFolders.h"
#include "app/Settings.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>
#include <functional>

namespace korvessa {
class UserDialogs;

struct SideFileContents {
    QStringList addressList;       // "$MailAddressList.txt", one entry a line
    QVector<bool> addressChecks;   // ADCondition, one per entry
    QStringList rankNames;         // "$RNK_Name.Txt"; the first is the current mark
    QStringList maskList;          // "$MSK_List.Txt"
    QByteArray mailBodyRtf;        // "$MailBody.rtf", rich text as stored
    QByteArray smtpPassCode;       // "$SMTPPass_Code", enciphered
};

class AppSession {
public:
    explicit AppSession(AppFolders folders);

    const AppFolders& folders() const { return folders_; }
    // The switch between individual and shared configuration moves them.
    AppFolders& folders() { return folders_; }
    Settings settings;
    SideFileContents sideFiles;
    // While false, close leaves the settings file and side files untouched.
    bool common_ConfigFlg = true;

    // Start: reads the settings, creates the work folder and loads the side
    // files. Never fails as a whole; each file is guarded on its own.
    void load();
    // Close request: removes the HTML view's data folder (after
    // `closeHtmlView` has released it) and the work folder.
    void cleanUp(UserDialogs& dialogs, const std::function<void()>& closeHtmlView);
    // Close: writes the settings and the side files, each on its own.
    void save();

private:
    void loadSideFiles();
    AppFolders folders_;
};

}  // namespace korvessa
