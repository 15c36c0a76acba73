#pragma once
// Where the archive lives: a file opened by the embedded engine, or a file on
// a server reached over TCP.
#include "app/AppFolders.h"

#include <QString>

namespace korvessa {

inline const QString kProgramTitle = QStringLiteral("Korvessa管理");
inline const QString kArchiveUser = QStringLiteral("quillmar");
inline const QString kArchivePassword = QStringLiteral("bruvonek");

struct ConnectionTarget {
    QString host;  // Ldb_Host1 as set
    QString path;  // Ldb_Path1

    // An empty host, or one naming localhost in any letter case, means the
    // embedded engine.
    bool isEmbedded() const;
    // The server to connect to; empty for the embedded engine.
    QString server() const;
    // What the client library is given: "server:path" or the plain path.
    QString attachName() const;
    // "Korvessa管理 -- file" or "Korvessa管理 -- server:file".
    QString windowTitle() const;
};

// The archive a fresh machine uses: "archive.fdb" in the data folder.
QString defaultArchivePath(const AppFolders& folders);

}  // namespace korvessa
