/*
 * Builds the archive settings from the program's ini file and the --db and --host options, opens
 * the archive data module with them, and reads one stored file by message ID and date.
 * readNamedStoredFile chains the others in a fixed order: it parses the key first, so a bad date
 * fails with kUsageError before any archive is touched, then opens the archive, then reads. Every
 * failure is reported on stderr and comes back as false, nullopt, 1 or kUsageError.
 */
#include "cli/ArchiveAccess.h"

#include "app/AppFolders.h"
#include "app/IniFile.h"
#include "archive/ArchiveCreation.h"
#include "archive/MessageFetch.h"
#include "cli/CliCommand.h"
#include "mailread/RecordReader.h"

namespace korvessa::cli {

Settings archiveSettings(const ParsedArguments& arguments) {
    Settings settings;
    // Options override the ini values only when given, so an absent --db keeps the configured
    // path.
    settings.load(IniFile::load(AppFolders::forRunningProgram().IniFilePath));
    if (arguments.has(kDbOption.name)) settings.Ldb_Path1 = arguments.value(kDbOption.name);
    if (arguments.has(kHostOption.name)) settings.Ldb_Host1 = arguments.value(kHostOption.name);
    return settings;
}

// processEnded_ is declared before dataModule_, so it is already initialised when the data module
// receives it.
OpenedArchive::OpenedArchive() : dataModule_(AppFolders::forRunningProgram(), processEnded_) {
    dataModule_.writesTitleFile = false;
}

bool OpenedArchive::open(const ParsedArguments& arguments) {
    settings_ = archiveSettings(arguments);
    QString error;
    // This may fill settings_ with the default archive when neither the options nor the ini name
    // one; the message then names the path it tried.
    if (!useDefaultArchiveWhenUnset(settings_, AppFolders::forRunningProgram(), &error)) {
        printErr(QStringLiteral("korvessa-cli: cannot create the archive %1: %2\n").arg(settings_.Ldb_Path1, error));
        return false;
    }
    const ConnectionTarget target{settings_.Ldb_Host1, settings_.Ldb_Path1};
    dataModule_.open(target);
    // Success is judged by isConnected after open, not by a return value, and the error text comes
    // from lastError.
    if (dataModule_.isConnected()) return true;
    printErr(QStringLiteral("korvessa-cli: cannot open the archive %1: %2\n")
                 .arg(target.attachName(), dataModule_.lastError()));
    return false;
}

std::optional<ArchiveKey> keyFromArguments(const ParsedArguments& arguments) {
    const QString date = arguments.value(kDateOption.name);
    const QDateTime parsed = parseMessageDate(date);
    if (!parsed.isValid()) {
        arguments.usageError(QStringLiteral("'%1' is not a date like 2024/05/01 13:45:00").arg(date));
        return std::nullopt;
    }
    return ArchiveKey{arguments.value(kIdOption.name), parsed};
}

int readNamedStoredFile(const ParsedArguments& arguments, OpenedArchive& archive, QByteArray* bytes) {
    const std::optional<ArchiveKey> key = keyFromArguments(arguments);
    // The key is checked before the archive is opened, so a usage error never opens or creates an
    // archive.
    if (!key) return kUsageError;
    if (!archive.open(arguments)) return 1;
    QString error;
    std::optional<QByteArray> stored = readStoredFile(archive.database(), *key, &error);
    if (!stored) {
        printErr(QStringLiteral("korvessa-cli: %1\n").arg(error));
        return 1;
    }
    *bytes = std::move(*stored);
    return 0;
}

}  // namespace korvessa::cli
