// korvessa-cli delete --id ID --date DATE: removes the message from the archive.
#include "archive/MessageDeletion.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

namespace korvessa::cli {
namespace {

int runDelete(const ParsedArguments& args) {
    const std::optional<ArchiveKey> key = keyFromArguments(args);
    if (!key) return kUsageError;
    OpenedArchive archive;
    if (!archive.open(args)) return 1;
    QString error;
    int deleted = 0;
    if (!DeleteMsgDat(archive.database(), *key, &error, &deleted)) {
        printErr(QStringLiteral("korvessa-cli: %1\n").arg(error));
        return 1;
    }
    // The window deletes whatever key its row holds; a script naming a key
    // that is not stored is told so.
    if (deleted == 0) {
        printErr(QStringLiteral("korvessa-cli: no stored message has this key\n"));
        return 1;
    }
    return 0;
}

const CommandRegistration registration({{QStringLiteral("delete"),
                                         QStringLiteral("Removes a stored message from the archive."),
                                         {},
                                         {kIdOption, kDateOption, kDbOption, kHostOption}},
                                        runDelete});

}  // namespace
}  // namespace korvessa::cli
