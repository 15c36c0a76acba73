// korvessa-cli create-archive PATH [--host HOST]: a new, empty archive file.
#include "archive/ArchiveCreation.h"
#include "cli/CliCommand.h"

namespace korvessa::cli {
namespace {

// The command runs only with arguments that fit its table, which has PATH as its single
// positional, so first() always has an element.
int runCreateArchive(const ParsedArguments& args) {
    const ConnectionTarget target{args.value(kHostOption.name), args.positional().first()};
    QString error;
    // A failed creation exits with 1 rather than kUsageError, because the arguments themselves
    // were accepted; the reason comes back through error.
    if (!createArchive(target, &error)) {
        printErr(QStringLiteral("korvessa-cli: cannot create %1: %2\n").arg(target.attachName(), error));
        return 1;
    }
    return 0;
}

const CommandRegistration registration({{QStringLiteral("create-archive"),
                                         QStringLiteral("Creates a new, empty archive; never over an existing one."),
                                         {{.name = "PATH", .help = "the archive file to create"}},
                                         {kHostOption}},
                                        runCreateArchive});

}  // namespace
}  // namespace korvessa::cli
