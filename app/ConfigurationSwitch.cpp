/*
 * Switches the main window between the individual and the shared configuration by changing its
 * AppFolders and common_ConfigFlg through references. CheckConfigMode sets CNum_ (0 until the
 * first check) from whether an individual configuration exists, and Button1Click goes the other
 * way, then checks again. toIndividual copies the configuration files into the per-user folder
 * without replacing any. toShared may copy the current files over the shared ones, then deletes
 * the individual files and folders. Both repoint the data path only once their copying or removal
 * has worked. CopyFolderFiles gathers every failed copy into one message.
 */
#include "app/ConfigurationSwitch.h"

#include "app/AtomicFile.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvessa {
namespace {

QString settingsFileName(const AppFolders& folders) {
    return QFileInfo(folders.IniFilePath).fileName();
}

QString withSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool copyOne(const QString& from, const QString& to, bool replace) {
    // Without replace, a target that already exists counts as copied.
    if (!replace) return QFile::exists(to) || QFile::copy(from, to);
    const std::optional<QByteArray> bytes = readFileBytes(from);
    // The whole file is read and written atomically, so a failed copy leaves the old target whole.
    return bytes && writeFileAtomically(to, *bytes);
}

}  // namespace

QStringList configurationFileNames(const AppFolders& folders) {
    return {settingsFileName(folders),    sidefile::FormTitle,       sidefile::MailAddressList,
            sidefile::MaskList,           sidefile::RankNames,       sidefile::MailBody,
            sidefile::SmtpPassCode,       sidefile::SubjectKeywords, sidefile::SenderKeywords,
            sidefile::BodyKeywords};
}

int CopyFolderFiles(const QString& source, const QString& target, const QStringList& names, bool replace,
                    UserDialogs& dialogs) {
    int present = 0;
    QStringList failed;
    for (const QString& name : names) {
        const QString from = withSeparator(source) + name;
        // Absent source files are skipped and not counted, so 0 means there was nothing to copy.
        if (!QFileInfo(from).isFile()) continue;
        ++present;
        if (!copyOne(from, withSeparator(target) + name, replace)) failed << name;
    }
    if (!failed.isEmpty())
        dialogs.showMessage(QStringLiteral("設定ファイルをコピーできませんでした\r\n%1 → %2\r\n%3")
                                .arg(source, target, failed.join(QStringLiteral("\r\n"))));
    return present;
}

ConfigurationSwitch::ConfigurationSwitch(AppFolders& folders, bool& common_ConfigFlg, UserDialogs& dialogs)
    : folders_(folders), common_ConfigFlg_(common_ConfigFlg), dialogs_(dialogs) {}

QString ConfigurationSwitch::buttonCaption() const {
    // In the individual mode (2) the button offers the shared mode, and in any other mode the
    // individual one.
    return CNum_ == 2 ? QStringLiteral("共通設定にする") : QStringLiteral("個別設定にする");
}

void ConfigurationSwitch::CheckConfigMode() {
    CMyAppDataPath_ = AppFolders::perUserFolder();
    CNum_ = AppFolders::individualConfigurationExists(folders_.executableName) ? 2 : 1;
}

bool ConfigurationSwitch::Button1Click() {
    // CNum_ is 0 until the first check.
    if (CNum_ == 0) CheckConfigMode();
    bool restart = false;
    if (CNum_ == 1) toIndividual();
    else restart = toShared();
    // Checked again so that CNum_ and the caption show the state actually reached, even after a
    // switch stopped part way.
    CheckConfigMode();
    return restart;
}

void ConfigurationSwitch::toIndividual() {
    const QString shared = AppFolders::allUsersFolder();
    QString source = folders_.ProgramFolder + QStringLiteral("config/");
    // The default answer is No, which keeps the shipped defaults in the program's config/ as the
    // source.
    if (QFileInfo(shared).isDir()
        && dialogs_.askYesNo(QStringLiteral("共通設定からコピーしますか？「No」のときは初期設定になります"), false))
        source = shared;
    const QString perUser = AppFolders::perUserFolder();
    if (!QDir().mkpath(perUser)) {
        dialogs_.showMessage(QStringLiteral("個別設定のフォルダーを作れません\r\n") + perUser);
        return;
    }
    // With no files copied, the folders stay as they were.
    if (CopyFolderFiles(source, perUser, configurationFileNames(folders_), false, dialogs_) == 0) {
        dialogs_.showMessage(QStringLiteral("コピーする設定ファイルがありません\r\n") + source);
        return;
    }
    folders_.MyAppDataPath = perUser;
    folders_.IniFilePath = perUser + settingsFileName(folders_);
}

bool ConfigurationSwitch::toShared() {
    const QString shared = AppFolders::allUsersFolder();
    if (QFileInfo(shared).isDir()) {
        // The default answer is Yes. When there is no shared folder, the flag stays as it was.
        common_ConfigFlg_ = dialogs_.askYesNo(
            QStringLiteral("現在の設定を共通設定にコピーしますか？「No」のときは、すでにある共通設定になります"), true);
        // With replace set, the per-user files overwrite the shared ones.
        if (common_ConfigFlg_)
            CopyFolderFiles(AppFolders::perUserFolder(), shared, configurationFileNames(folders_), true, dialogs_);
    }
    if (removeIndividualConfiguration()) {
        // Chosen after the copy; without a shared folder, the program's own config/ is used.
        const QString next = QFileInfo(shared).isDir() ? shared : folders_.ProgramFolder + QStringLiteral("config/");
        const QString ini = settingsFileName(folders_);
        folders_.MyAppDataPath = next;
        folders_.IniFilePath = next + ini;
    }
    // When the flag is false, AppSession::save writes nothing, so the shared settings chosen here
    // are not overwritten at close.
    if (common_ConfigFlg_) return false;
    dialogs_.showMessage(QStringLiteral("プログラムを再起動します"));
    return true;
}

bool ConfigurationSwitch::removeIndividualConfiguration() {
    const QString perUser = AppFolders::perUserFolder();
    QStringList left;
    for (const QString& name : configurationFileNames(folders_)) {
        const QString path = perUser + name;
        // Files that are missing are not counted as left behind.
        if (QFileInfo::exists(path) && !QFile::remove(path)) left << name;
    }
    // The program's own folders: the work folder and the HTML view's data.
    const AppFolders individual = [&] {
        // A copy whose data path is the per-user folder, so workFolder and htmlViewDataFolder name
        // the folders inside it.
        AppFolders f = folders_;
        f.MyAppDataPath = perUser;
        return f;
    }();
    for (const QString& folder : {individual.workFolder(), individual.htmlViewDataFolder()}) {
        QDir dir(folder);
        // cleanPath drops the trailing slash so the name is found: ".../mail_dat/" gives
        // "mail_dat" and not an empty text.
        if (dir.exists() && !dir.removeRecursively()) left << QFileInfo(QDir::cleanPath(folder)).fileName();
    }
    if (!left.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("フォルダーが残されています\r\n") + perUser + QStringLiteral("\r\n")
                             + left.join(QStringLiteral("\r\n")));
        // On false, the caller keeps the folders pointing at the per-user folder.
        return false;
    }
    // The folder goes when nothing else is in it; the user's own files (the
    // embedded archive above all) keep it, and the user is told they stay.
    QDir folder(perUser);
    // Hidden and system entries count too, so rmdir is tried only on a folder that is truly empty.
    const QStringList kept = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (kept.isEmpty()) folder.rmdir(perUser);
    else
        dialogs_.showMessage(QStringLiteral("個別設定のフォルダーに次のファイルを残しました\r\n") + perUser
                             + QStringLiteral("\r\n") + kept.join(QStringLiteral("\r\n")));
    return true;
}

}  // namespace korvessa
