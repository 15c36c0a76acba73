// korvessa-cli delete --id ID --date DATE: removes the message from the archive.
#include "archive/MessageDeletion.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

namespace korvessa::cli {
namespace {

int runDelete(const QStringList& args) {
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(args);
    if (!arguments || !arguments->positional.isEmpty()) {
        printErr(QStringLiteral("usage: korvessa-cli delete --id ID --date DATE [--db PATH] [--host HOST]\n"));
        return kUsageError;
    }
    const std::optional<ArchiveKey> key = keyFromArguments(*arguments);
    if (!key) return kUsageError;
    OpenedArchive archive;
    if (!archive.open(*arguments)) return 1;
    const QSqlDatabase db = archive.dataModule().FD_Message();
    QString error;
    int deleted = 0;
    if (!DeleteMsgDat(db, *key, &error, &deleted)) {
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

const CommandRegistration registration({QStringLiteral("delete"),
                                        QStringLiteral("--id ID --date DATE [--db PATH] [--host HOST]"), runDelete});

}  // namespace
}  // namespace korvessa::cli
