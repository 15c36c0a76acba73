// korvessa-cli export --id ID --date DATE PATH: the stored file, byte for byte.
#include "app/AtomicFile.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

namespace korvessa::cli {
namespace {

int runExport(const QStringList& args) {
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(args);
    if (!arguments || arguments->positional.size() != 1) {
        printErr(QStringLiteral("usage: korvessa-cli export --id ID --date DATE PATH [--db PATH] [--host HOST]\n"));
        return kUsageError;
    }
    const std::optional<ArchiveKey> key = keyFromArguments(*arguments);
    if (!key) return kUsageError;
    OpenedArchive archive;
    if (!archive.open(*arguments)) return 1;
    const std::optional<QByteArray> bytes = storedFileOf(archive, *key);
    if (!bytes) return 1;
    const QString target = arguments->positional.first();
    if (!writeFileAtomically(target, *bytes)) {
        printErr(QStringLiteral("korvessa-cli: cannot write %1\n").arg(target));
        return 1;
    }
    return 0;
}

const CommandRegistration registration({QStringLiteral("export"),
                                        QStringLiteral("--id ID --date DATE PATH [--db PATH] [--host HOST]"),
                                        runExport});

}  // namespace
}  // namespace korvessa::cli
