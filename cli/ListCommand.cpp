// korvessa-cli list [--db PATH] [--host HOST]: the archive list's rows, newest
// first: date, Message-ID, sender address and subject, tab-separated.
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/ListOutput.h"

namespace korvessa::cli {
namespace {

int runList(const ParsedArguments& args) {
    OpenedArchive archive;
    if (!archive.open(args)) return 1;
    return printListRows(archive.listTable());
}

const CommandRegistration registration(
    {{QStringLiteral("list"),
      QStringLiteral("Prints the archive list, newest first: date, Message-ID, sender address and subject, "
                     "tab-separated."),
      {},
      {kDbOption, kHostOption}},
     runList});

}  // namespace
}  // namespace korvessa::cli
