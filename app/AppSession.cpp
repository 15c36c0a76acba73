/*
 * Holds the program's state for one run. load reads the settings file once and hands it both to
 * Settings and to the address checks. It then loads the side files, each with its own fallback.
 * save reloads the file and writes into it, so keys that Settings does not write keep their
 * values. It writes nothing while common_ConfigFlg is false.
 */
#include "app/AppSession.h"

#include "app/AtomicFile.h"
#include "app/Delay.h"
#include "app/FolderTree.h"
#include "app/SideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvessa {

AppSession::AppSession(AppFolders folders) : folders_(std::move(folders)) {}

void AppSession::load() {
    const IniFile ini = IniFile::load(folders_.IniFilePath);
    settings.load(ini);
    // Created here so that the work folder exists for the whole run; cleanUp removes it at close.
    QDir().mkpath(folders_.workFolder());

    sideFiles.addressList = readUtf8Lines(folders_.sideFile(sidefile::MailAddressList)).value_or(QStringList());
    // The address list must be read first, because the number of checks read follows its size.
    sideFiles.addressChecks = readAddressChecks(ini, static_cast<int>(sideFiles.addressList.size()));
    loadSideFiles();
}

void AppSession::loadSideFiles() {
    sideFiles.rankNames = readUtf8Lines(folders_.sideFile(sidefile::RankNames)).value_or(QStringList());

    const QString passPath = folders_.sideFile(sidefile::SmtpPassCode);
    if (const auto pass = readFileBytes(passPath)) {
        sideFiles.smtpPassCode = *pass;
    } else {
        sideFiles.smtpPassCode.clear();
        // A missing password file is created empty, readable and writable only by its owner.
        QFile created(passPath);
        if (created.open(QIODevice::WriteOnly)) created.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // The mask list alone may be in CP932 when it has no byte-order mark.
    sideFiles.maskList = readBomOrCp932Lines(folders_.sideFile(sidefile::MaskList)).value_or(QStringList());
    sideFiles.mailBodyRtf = readFileBytes(folders_.sideFile(sidefile::MailBody)).value_or(QByteArray());
}

void AppSession::cleanUp(UserDialogs& dialogs, const std::function<void()>& closeHtmlView) {
    const QString htmlData = folders_.htmlViewDataFolder();
    if (QFileInfo(htmlData).isDir()) {
        // The view is closed first and Delay handles events for 100 ms before the folder is
        // removed.
        if (closeHtmlView) closeHtmlView();
        Delay(100);
        RemoveFolderTree(htmlData, dialogs);
    }
    if (QFileInfo(folders_.workFolder()).isDir()) RemoveFolderTree(folders_.workFolder(), dialogs);
}

void AppSession::save() {
    if (!common_ConfigFlg) return;
    IniFile ini = IniFile::load(folders_.IniFilePath);
    QVector<bool> checks = sideFiles.addressChecks;
    // Trims or pads the checks to one per address, with padding set to false: 3 addresses and 5
    // checks keep the first 3.
    checks.resize(sideFiles.addressList.size());
    settings.save(ini, checks);
    ini.save(folders_.IniFilePath);

    // Each side file on its own: one that cannot be written does not stop the rest.
    writeUtf8Lines(folders_.sideFile(sidefile::RankNames), sideFiles.rankNames);
    writeUtf8Lines(folders_.sideFile(sidefile::MaskList), sideFiles.maskList);
    writeUtf8Lines(folders_.sideFile(sidefile::MailAddressList), sideFiles.addressList);
    writeFileAtomically(folders_.sideFile(sidefile::MailBody), sideFiles.mailBodyRtf);
}

}  // namespace korvessa
