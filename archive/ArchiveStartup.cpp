#include "archive/ArchiveStartup.h"

#include "app/Settings.h"
#include "archive/ArchiveCreation.h"

namespace korvessa {

ArchiveStartup::ArchiveStartup(AppFolders folders, bool& TerminateState)
    : folders_(folders), dataModule_(std::move(folders), TerminateState) {}

void ArchiveStartup::takeLock(Settings& settings) {
    // A default that cannot be made leaves the archive closed; the title
    // says so and the database settings can repair it.
    useDefaultArchiveWhenUnset(settings, folders_, &creationError_);
    emb_Flg_ = settings.Ldb_Host1.isEmpty();
    if (emb_Flg_) semafore_.acquire(settings.Ldb_Path1);
}

void ArchiveStartup::openArchive(const Settings& settings) {
    dataModule_.open({settings.Ldb_Host1, settings.Ldb_Path1});
}

}  // namespace korvessa
