// korvessa-cli list [--db PATH] [--host HOST]: the archive list's rows, newest
// first: date, Message-ID, sender address and subject, tab-separated.
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/ListOutput.h"

namespace korvessa::cli {
namespace {

int runList(const QStringList& args) {
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(args);
    if (!arguments || !arguments->positional.isEmpty()) {
        printErr(QStringLiteral("usage: korvessa-cli list [--db PATH] [--host HOST]\n"));
        return kUsageError;
    }
    OpenedArchive archive;
    if (!archive.open(*arguments)) return 1;
    return printListRows(archive.dataModule().FDTbl1());
}

const CommandRegistration registration({QStringLiteral("list"), QStringLiteral("[--db PATH] [--host HOST]"), runList});

}  // namespace
}  // namespace korvessa::cli
