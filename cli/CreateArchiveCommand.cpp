// korvessa-cli create-archive PATH [--host HOST]: a new, empty archive file.
#include "archive/ArchiveCreation.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

namespace korvessa::cli {
namespace {

int runCreateArchive(const QStringList& args) {
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(args);
    if (!arguments || arguments->positional.size() != 1) {
        printErr(QStringLiteral("usage: korvessa-cli create-archive PATH [--host HOST]\n"));
        return kUsageError;
    }
    const ConnectionTarget target{arguments->host.value_or(QString()), arguments->positional.first()};
    QString error;
    if (!createArchive(target, &error)) {
        printErr(QStringLiteral("korvessa-cli: cannot create %1: %2\n").arg(target.attachName(), error));
        return 1;
    }
    return 0;
}

const CommandRegistration registration({QStringLiteral("create-archive"), QStringLiteral("PATH [--host HOST]"),
                                        runCreateArchive});

}  // namespace
}  // namespace korvessa::cli
