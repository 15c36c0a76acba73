#pragma once
// Where the program keeps its files. The data folder is the first existing of
// the per-user folder, the all-users folder and the program's own "config";
// the first start creates the per-user folder.
#include <QString>
#include <optional>

namespace korvessa {

// Both the window program and the command-line tool use the window program's
// settings, so the name is fixed rather than taken from the running binary.
inline constexpr char kExecutableName[] = "korvessa";

struct AppFolders {
    QString executableName;
    QString ProgramFolder;     // with a trailing separator
    QString MyAppDataPath;     // AppDataFolder, with a trailing separator
    QString IniFilePath;       // SettingsFile
    QString CompiledHelpFile;

    QString workFolder() const { return MyAppDataPath + QStringLiteral("mail_dat/"); }
    QString tnefFolder() const { return workFolder() + QStringLiteral("2nd/"); }
    // The copies of opened and dropped mail files: apart from the attachments
    // written into the work folder, so that an attachment bearing the mail's
    // own file name never replaces the mail (nor the mail the attachment).
    QString mailCopyFolder() const { return workFolder() + QStringLiteral("mail/"); }
    QString sideFile(const QString& name) const { return MyAppDataPath + name; }
    // The HTML view's data folder: AppDataFolder + executable name + ".WebView2".
    QString htmlViewDataFolder() const;

    // Resolves every folder for the executable in `programFolder` named
    // `executableName` (the base of the settings file name).
    static AppFolders resolve(const QString& programFolder, const QString& executableName);
    // The same for the installed program beside the running binary.
    static AppFolders forRunningProgram();

    // The first start's set-up: when neither the per-user nor the shared
    // folder exists, creates the per-user folder and copies the settings
    // shipped in `programFolder` + "config" into it, so that the user's
    // settings, password and archive never live in the program's folder
    // (which a rebuild replaces and every user of the machine shares).
    // Returns the per-user folder when it cannot be made (or filled); the
    // program then runs on its own folder and says so.
    static std::optional<QString> preparePerUserFolder(const QString& programFolder, const QString& executableName);
    static std::optional<QString> prepareForRunningProgram();

    // Candidate 1 and 2 of the data folder rule, whether or not they exist.
    static QString perUserFolder();
    static QString allUsersFolder();
    // Whether the per-user folder holds the individual configuration: it
    // exists and holds its own settings file, or the all-users folder holds
    // none. A per-user folder left with only the user's own files (the
    // embedded archive) after a switch to the shared configuration no longer
    // counts once the shared folder has settings.
    static bool individualConfigurationExists(const QString& executableName);
};

// The folder name under the XDG configuration folders.
inline constexpr char16_t kVendorSubfolder[] = u"Quillmar/KorvessaDB";

}  // namespace korvessa
