/*
 * Works out where the program keeps its files. The two candidate folders come from XDG_CONFIG_HOME
 * (else ~/.config) and the first entry of XDG_CONFIG_DIRS (else /etc/xdg), each joined with the
 * vendor subfolder. resolve picks the data folder from them and derives every other path from it.
 * preparePerUserFolder creates the per-user folder when neither candidate exists, so that a later
 * resolve picks it.
 */
#include "app/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvessa {
namespace {

QString withSeparator(const QString& folder) {
    // Adds a slash only when one is missing: "/a" becomes "/a/", while "/a/" stays as it is.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString configHome() {
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset.
    if (!env.isEmpty()) return env;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString firstConfigDir() {
    const QString env = qEnvironmentVariable("XDG_CONFIG_DIRS");
    // Empty entries are skipped, so "::/opt/xdg:/etc/xdg" gives "/opt/xdg"; an unset variable
    // gives an empty list, and value(0) then returns an empty text.
    const QString first = env.split(u':', Qt::SkipEmptyParts).value(0);
    return first.isEmpty() ? QStringLiteral("/etc/xdg") : first;
}

}  // namespace

QString AppFolders::perUserFolder() {
    return withSeparator(configHome()) + QString::fromUtf16(kVendorSubfolder) + u'/';
}

QString AppFolders::allUsersFolder() {
    return withSeparator(firstConfigDir()) + QString::fromUtf16(kVendorSubfolder) + u'/';
}

bool AppFolders::individualConfigurationExists(const QString& executableName) {
    // completeBaseName drops the folder and only the last suffix: "/usr/bin/korvessa" gives
    // "korvessa.ini".
    const QString ini = QFileInfo(executableName).completeBaseName() + QStringLiteral(".ini");
    if (!QFileInfo(perUserFolder()).isDir()) return false;
    // Example: the per-user folder exists without an .ini, and the all-users folder holds one, so
    // the result is false.
    return QFileInfo(perUserFolder() + ini).isFile() || !QFileInfo(allUsersFolder() + ini).isFile();
}

QString AppFolders::htmlViewDataFolder() const {
    // MyAppDataPath already ends in a separator, so no slash is added before the executable name.
    return MyAppDataPath + executableName + QStringLiteral(".WebView2");
}

AppFolders AppFolders::resolve(const QString& programFolder, const QString& executableName) {
    AppFolders f;
    f.executableName = executableName;
    f.ProgramFolder = withSeparator(programFolder);
    f.CompiledHelpFile = f.ProgramFolder + QStringLiteral("help/index.html");
    // The per-user folder wins only with an individual configuration; otherwise the all-users
    // folder is used if it exists, and the program's own config/ comes last.
    if (individualConfigurationExists(executableName))
        f.MyAppDataPath = perUserFolder();
    else if (QFileInfo(allUsersFolder()).isDir())
        f.MyAppDataPath = allUsersFolder();
    else
        f.MyAppDataPath = f.ProgramFolder + QStringLiteral("config/");
    f.IniFilePath = f.MyAppDataPath + QFileInfo(executableName).completeBaseName() + QStringLiteral(".ini");
    return f;
}

std::optional<QString> AppFolders::preparePerUserFolder(const QString& programFolder, const QString& executableName) {
    const QString perUser = perUserFolder();
    // If either folder already exists, there is nothing to set up.
    if (QFileInfo(perUser).isDir() || QFileInfo(allUsersFolder()).isDir()) return std::nullopt;
    // Returning the folder tells the caller that setting up failed.
    if (!QDir().mkpath(perUser)) return perUser;
    const QString settingsName = QFileInfo(executableName).completeBaseName() + QStringLiteral(".ini");
    const QString shipped = withSeparator(programFolder) + QStringLiteral("config/") + settingsName;
    // Without shipped settings the program starts from its defaults.
    if (QFileInfo::exists(shipped) && !QFile::copy(shipped, perUser + settingsName)) {
        QDir(perUser).removeRecursively();
        return perUser;
    }
    return std::nullopt;
}

std::optional<QString> AppFolders::prepareForRunningProgram() {
    return preparePerUserFolder(QCoreApplication::applicationDirPath(), QString::fromLatin1(kExecutableName));
}

AppFolders AppFolders::forRunningProgram() {
    return resolve(QCoreApplication::applicationDirPath(), QString::fromLatin1(kExecutableName));
}

}  // namespace korvessa
