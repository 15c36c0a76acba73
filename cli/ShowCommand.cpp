// korvessa-cli show --id ID --date DATE [--json]: the stored message's record,
// printed as `read` prints a file's.
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/RecordOutput.h"
#include "mailread/RecordReader.h"

namespace korvessa::cli {
namespace {

// A nonzero status from readNamedStoredFile is returned unchanged. Otherwise the stored bytes are
// parsed as MIME, and the record and leaf parts are printed as JSON or as text according to
// --json, with status 0.
int runShow(const ParsedArguments& args) {
    OpenedArchive archive;
    QByteArray bytes;
    if (const int status = readNamedStoredFile(args, archive, &bytes)) return status;
    MimeMessageReader reader;
    reader.loadBytes(bytes);
    // The mail accounts come from the settings of the archive that was handed to
    // readNamedStoredFile above.
    const BibliographicRecord record = readRecordFields(reader, archive.settings().parameters.mailAccounts());
    printOut(recordAs(args.has(kJsonOption.name), record, reader.leafParts()));
    return 0;
}

// Built during static initialisation, so the verb is in the registry before main runs.
const CommandRegistration registration({{QStringLiteral("show"),
                                         QStringLiteral("Prints a stored message's record as `read` prints a file's."),
                                         {},
                                         {kIdOption, kDateOption, kJsonOption, kDbOption, kHostOption}},
                                        runShow});

}  // namespace
}  // namespace korvessa::cli
