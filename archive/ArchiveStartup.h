#pragma once
// What the program does with its archive at start and at close, in one
// place for the window program: the default archive of a fresh machine, the
// "Semafore" lock beside an embedded archive, and the data module's open
// sequence with its window title.
#include "archive/EmbeddedLock.h"
#include "archive/TDm_Ldb.h"

namespace korvessa {
struct Settings;

class ArchiveStartup {
public:
    // `TerminateState` is the main window's process-end flag.
    ArchiveStartup(AppFolders folders, bool& TerminateState);

    // At main window creation, after the settings were read: names the
    // default archive when the settings name none, and takes the lock file
    // when the host setting is empty (`emb_Flg`).
    void takeLock(Settings& settings);
    // Data module creation: creates the default archive when it is named
    // and missing, and opens the archive; the title is then
    // `dataModule().windowTitle()` and "$FormTitle.txt" holds it.
    void openArchive(const Settings& settings);
    // At close, when the settings are written: gives the lock file up.
    void releaseLock() { semafore_.release(); }

    bool emb_Flg() const { return emb_Flg_; }
    bool Semafore_Flg() const { return semafore_.Semafore_Flg(); }
    TDm_Ldb& dataModule() { return dataModule_; }
    // The lock file the database settings move to another archive's folder.
    SemaforeLock& semafore() { return semafore_; }
    // Why the default archive could not be made, if it could not.
    QString creationError() const { return creationError_; }

private:
    AppFolders folders_;
    TDm_Ldb dataModule_;
    SemaforeLock semafore_;
    bool emb_Flg_ = false;
    // The default archive the settings were given at start, if they were.
    QString defaultArchive_;
    QString creationError_;
};

}  // namespace korvessa
