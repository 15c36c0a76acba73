#pragma once
// What the archive verbs share: the options that name the archive and a
// message in it, the program's own settings when they are absent, and opening
// the archive.
#include "app/Settings.h"
#include "archive/ArchiveKey.h"
#include "archive/TDm_Ldb.h"
#include "cli/OptionTable.h"

#include <QSqlDatabase>
#include <optional>

namespace korvessa::cli {

// The key of a stored message, as the list prints it.
inline constexpr OptionRow kIdOption{.name = "--id", .value = "ID", .required = true, .help = "the message's Message-ID"};
inline constexpr OptionRow kDateOption{
    .name = "--date", .value = "DATE", .required = true, .help = "the message's date, like \"2024/05/01 13:45:00\""};

// The program's settings with --db and --host applied over them.
Settings archiveSettings(const ParsedArguments& arguments);

// An open archive: the options over the program's settings, the embedded
// default archive when neither names one.
class OpenedArchive {
public:
    OpenedArchive();
    QSqlDatabase database() const { return dataModule_.FD_Message(); }
    ArchiveTable& listTable() { return dataModule_.FDTbl1(); }
    const Settings& settings() const { return settings_; }
    // False, after an error on stderr, when the archive cannot be opened.
    bool open(const ParsedArguments& arguments);

private:
    // No external process runs under the command-line tool, so nothing ends one.
    bool processEnded_ = false;
    Settings settings_;
    TDm_Ldb dataModule_;
};

// --id and --date as a key; nothing, after the usage on stderr, when the date
// does not read.
std::optional<ArchiveKey> keyFromArguments(const ParsedArguments& arguments);

// Opens `archive` and reads the file stored under --id and --date into
// `bytes`. 0, or the exit status after an error on stderr.
int readNamedStoredFile(const ParsedArguments& arguments, OpenedArchive& archive, QByteArray* bytes);

}  // namespace korvessa::cli
