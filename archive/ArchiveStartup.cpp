#include "archive/ArchiveStartup.h"

#include "app/Settings.h"
#include "archive/ArchiveCreation.h"

namespace korvessa {

ArchiveStartup::ArchiveStartup(AppFolders folders, bool& TerminateState)
    : folders_(folders), dataModule_(std::move(folders), TerminateState) {}

void ArchiveStartup::takeLock(Settings& settings) {
    if (fillInDefaultArchive(settings, folders_)) defaultArchive_ = settings.Ldb_Path1;
    emb_Flg_ = settings.Ldb_Host1.isEmpty();
    if (emb_Flg_) semafore_.acquire(settings.Ldb_Path1);
}

void ArchiveStartup::openArchive(const Settings& settings) {
    // The default is made here, not with the lock: the window is on screen
    // by now, and a first start need not wait for the new file to show it.
    // A default that cannot be made leaves the archive closed; the title
    // says so and the database settings can repair it.
    if (!defaultArchive_.isEmpty() && settings.Ldb_Path1 == defaultArchive_)
        createMissingDefaultArchive(settings, &creationError_);
    dataModule_.open({settings.Ldb_Host1, settings.Ldb_Path1});
}

}  // namespace korvessa
