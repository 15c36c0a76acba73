#include "app/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvessa {
namespace {

QString withSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString configHome() {
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!env.isEmpty()) return env;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString firstConfigDir() {
    const QString env = qEnvironmentVariable("XDG_CONFIG_DIRS");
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
    const QString ini = QFileInfo(executableName).completeBaseName() + QStringLiteral(".ini");
    if (!QFileInfo(perUserFolder()).isDir()) return false;
    return QFileInfo(perUserFolder() + ini).isFile() || !QFileInfo(allUsersFolder() + ini).isFile();
}

QString AppFolders::htmlViewDataFolder() const {
    return MyAppDataPath + executableName + QStringLiteral(".WebView2");
}

AppFolders AppFolders::resolve(const QString& programFolder, const QString& executableName) {
    AppFolders f;
    f.executableName = executableName;
    f.ProgramFolder = withSeparator(programFolder);
    f.CompiledHelpFile = f.ProgramFolder + QStringLiteral("help/index.html");
    if (individualConfigurationExists(executableName))
        f.MyAppDataPath = perUserFolder();
    else if (QFileInfo(allUsersFolder()).isDir())
        f.MyAppDataPath = allUsersFolder();
    else
        f.MyAppDataPath = f.ProgramFolder + QStringLiteral("config/");
    f.IniFilePath = f.MyAppDataPath + QFileInfo(executableName).completeBaseName() + QStringLiteral(".ini");
    return f;
}

AppFolders AppFolders::forRunningProgram() {
    return resolve(QCoreApplication::applicationDirPath(), QString::fromLatin1(kExecutableName));
}

}  // namespace korvessa
