#include "cli/ArchiveAccess.h"

#include "app/AppFolders.h"
#include "app/IniFile.h"
#include "archive/ArchiveCreation.h"
#include "archive/MessageFetch.h"
#include "cli/CliCommand.h"
#include "mailread/RecordReader.h"

namespace korvessa::cli {

std::optional<ArchiveArguments> parseArchiveArguments(const QStringList& args) {
    ArchiveArguments parsed;
    const std::pair<QString, std::optional<QString>*> options[] = {
        {QStringLiteral("--id"), &parsed.id},
        {QStringLiteral("--date"), &parsed.date},
        {QStringLiteral("--db"), &parsed.db},
        {QStringLiteral("--host"), &parsed.host},
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const auto option = std::find_if(std::begin(options), std::end(options),
                                         [&](const auto& o) { return o.first == args[i]; });
        if (option == std::end(options)) {
            parsed.positional << args[i];
            continue;
        }
        if (i + 1 >= args.size()) {
            printErr(QStringLiteral("korvessa-cli: %1 needs a value\n").arg(args[i]));
            return std::nullopt;
        }
        *option->second = args[++i];
    }
    return parsed;
}

Settings archiveSettings(const ArchiveArguments& arguments) {
    Settings settings;
    settings.load(IniFile::load(AppFolders::forRunningProgram().IniFilePath));
    if (arguments.db) settings.Ldb_Path1 = *arguments.db;
    if (arguments.host) settings.Ldb_Host1 = *arguments.host;
    return settings;
}

OpenedArchive::OpenedArchive() : dataModule_(AppFolders::forRunningProgram(), TerminateState_) {
    dataModule_.writesTitleFile = false;
}

bool OpenedArchive::open(const ArchiveArguments& arguments) {
    settings_ = archiveSettings(arguments);
    QString error;
    if (!useDefaultArchiveWhenUnset(settings_, AppFolders::forRunningProgram(), &error)) {
        printErr(QStringLiteral("korvessa-cli: cannot create the archive %1: %2\n").arg(settings_.Ldb_Path1, error));
        return false;
    }
    const ConnectionTarget target{settings_.Ldb_Host1, settings_.Ldb_Path1};
    dataModule_.open(target);
    if (dataModule_.isConnected()) return true;
    printErr(QStringLiteral("korvessa-cli: cannot open the archive %1: %2\n")
                 .arg(target.attachName(), dataModule_.lastError()));
    return false;
}

std::optional<ArchiveKey> keyFromArguments(const ArchiveArguments& arguments) {
    if (!arguments.id || !arguments.date) {
        printErr(QStringLiteral("korvessa-cli: --id and --date name the message\n"));
        return std::nullopt;
    }
    const QDateTime date = parseMessageDate(*arguments.date);
    if (!date.isValid()) {
        printErr(QStringLiteral("korvessa-cli: '%1' is not a date like 2024/05/01 13:45:00\n").arg(*arguments.date));
        return std::nullopt;
    }
    return ArchiveKey{*arguments.id, date};
}

std::optional<QByteArray> storedFileOf(OpenedArchive& archive, const ArchiveKey& key) {
    QString error;
    std::optional<QByteArray> bytes = readStoredFile(archive.dataModule().FD_Message(), key, &error);
    if (!bytes) printErr(QStringLiteral("korvessa-cli: %1\n").arg(error));
    return bytes;
}

}  // namespace korvessa::cli
