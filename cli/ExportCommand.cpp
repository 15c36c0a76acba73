// korvessa-cli export --id ID --date DATE PATH [--force]: the stored file,
// byte for byte. An existing file is replaced only with --force.
#include "app/AtomicFile.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

#include <QFileInfo>

namespace korvessa::cli {
namespace {

// When PATH exists and --force is absent, the command returns 1 before the archive is even opened.
int runExport(const ParsedArguments& args) {
    const QString target = args.positional().first();
    if (!args.has("--force") && QFileInfo::exists(target)) {
        printErr(QStringLiteral("korvessa-cli: %1 exists; --force replaces it\n").arg(target));
        return 1;
    }
    OpenedArchive archive;
    QByteArray bytes;
    // Any nonzero status from readNamedStoredFile becomes the exit status unchanged, and the
    // archive is opened inside that call.
    if (const int status = readNamedStoredFile(args, archive, &bytes)) return status;
    // The bytes go out exactly as stored, with no conversion of line ends or encoding.
    if (!writeFileAtomically(target, bytes)) {
        printErr(QStringLiteral("korvessa-cli: cannot write %1\n").arg(target));
        return 1;
    }
    return 0;
}

// Beyond the archive key and the shared database and host options, --force is the only option, and
// PATH is the single positional.
const CommandRegistration registration({{QStringLiteral("export"),
                                         QStringLiteral("Writes a stored message's file, byte for byte; an existing "
                                                        "file is replaced only with --force."),
                                         {{.name = "PATH", .help = "the file to write"}},
                                         {kIdOption, kDateOption,
                                          {.name = "--force", .help = "replace PATH when it exists"}, kDbOption,
                                          kHostOption}},
                                        runExport});

}  // namespace
}  // namespace korvessa::cli
