// korvessa-cli export --id ID --date DATE PATH [--force]: the stored file,
// byte for byte. An existing file is replaced only with --force.
#include "app/AtomicFile.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

#include <QFileInfo>

namespace korvessa::cli {
namespace {

int runExport(const QStringList& args) {
    QStringList rest = args;
    const bool force = rest.removeAll(QStringLiteral("--force")) > 0;
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(rest);
    if (!arguments || arguments->positional.size() != 1) {
        printErr(QStringLiteral("usage: korvessa-cli export --id ID --date DATE PATH [--force] [--db PATH] [--host HOST]\n"));
        return kUsageError;
    }
    const QString target = arguments->positional.first();
    if (!force && QFileInfo::exists(target)) {
        printErr(QStringLiteral("korvessa-cli: %1 exists; --force replaces it\n").arg(target));
        return 1;
    }
    const std::optional<ArchiveKey> key = keyFromArguments(*arguments);
    if (!key) return kUsageError;
    OpenedArchive archive;
    if (!archive.open(*arguments)) return 1;
    const std::optional<QByteArray> bytes = storedFileOf(archive, *key);
    if (!bytes) return 1;
    if (!writeFileAtomically(target, *bytes)) {
        printErr(QStringLiteral("korvessa-cli: cannot write %1\n").arg(target));
        return 1;
    }
    return 0;
}

const CommandRegistration registration({QStringLiteral("export"),
                                        QStringLiteral("--id ID --date DATE PATH [--force] [--db PATH] [--host HOST]"),
                                        runExport});

}  // namespace
}  // namespace korvessa::cli
