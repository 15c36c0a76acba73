// korvessa-cli export --id ID --date DATE PATH: the stored file, byte for byte.
#include "app/AtomicFile.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

namespace korvessa::cli {
namespace {

int runExport(const ParsedArguments& args) {
    const std::optional<ArchiveKey> key = keyFromArguments(args);
    if (!key) return kUsageError;
    OpenedArchive archive;
    if (!archive.open(args)) return 1;
    const std::optional<QByteArray> bytes = storedFileOf(archive, *key);
    if (!bytes) return 1;
    const QString target = args.positional().first();
    if (!writeFileAtomically(target, *bytes)) {
        printErr(QStringLiteral("korvessa-cli: cannot write %1\n").arg(target));
        return 1;
    }
    return 0;
}

const CommandRegistration registration({{QStringLiteral("export"),
                                         QStringLiteral("Writes a stored message's file, byte for byte."),
                                         {{.name = "PATH", .help = "the file to write"}},
                                         {kIdOption, kDateOption, kDbOption, kHostOption}},
                                        runExport});

}  // namespace
}  // namespace korvessa::cli
