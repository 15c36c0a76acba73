// korvessa-cli reindex [--db PATH] [--host HOST]: gives every stored body
// that has none its search signature (archives made before signatures, or
// rows written by other programs), so that body searches can skip it.
#include "archive/BodySignatureStore.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

namespace korvessa::cli {
namespace {

int runReindex(const ParsedArguments& args) {
    OpenedArchive archive;
    if (!archive.open(args)) return 1;
    QString error;
    const int filled = fillMissingBodySignatures(archive.database(), &error);
    if (filled < 0) {
        printErr(QStringLiteral("korvessa-cli: %1\n").arg(error));
        return 1;
    }
    printOut(QStringLiteral("%1 bodies given a search signature\n").arg(filled));
    return 0;
}

const CommandRegistration registration(
    {{QStringLiteral("reindex"),
      QStringLiteral("Gives stored bodies that have none the signature that lets body searches skip them."),
      {},
      {kDbOption, kHostOption}},
     runReindex});

}  // namespace
}  // namespace korvessa::cli
