#pragma once
// What the archive verbs share: the --db/--host options, the program's own
// settings when they are absent, and opening the archive.
#include "app/Settings.h"
#include "archive/ArchiveKey.h"
#include "archive/TDm_Ldb.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace korvessa::cli {

struct ArchiveArguments {
    QStringList positional;           // what is left after the options
    std::optional<QString> id;        // --id
    std::optional<QString> date;      // --date
    std::optional<QString> db;        // --db
    std::optional<QString> host;      // --host
};

// Takes --db, --host, --id and --date (each with a value) out of `args`.
// Nothing, after an error on stderr, when an option lacks its value.
std::optional<ArchiveArguments> parseArchiveArguments(const QStringList& args);

// The program's settings with the options applied over them.
Settings archiveSettings(const ArchiveArguments& arguments);

// An open archive: the options over the program's settings, the embedded
// default archive when neither names one.
class OpenedArchive {
public:
    OpenedArchive();
    TDm_Ldb& dataModule() { return dataModule_; }
    const Settings& settings() const { return settings_; }
    // False, after an error on stderr, when the archive cannot be opened.
    bool open(const ArchiveArguments& arguments);

private:
    bool TerminateState_ = false;
    Settings settings_;
    TDm_Ldb dataModule_;
};

// --id and --date as a key; nothing, after an error on stderr, when one is
// missing or the date does not read.
std::optional<ArchiveKey> keyFromArguments(const ArchiveArguments& arguments);

// The file stored under `key`; nothing, after an error on stderr, when it
// cannot be read.
std::optional<QByteArray> storedFileOf(OpenedArchive& archive, const ArchiveKey& key);

}  // namespace korvessa::cli
