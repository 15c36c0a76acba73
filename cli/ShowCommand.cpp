// korvessa-cli show --id ID --date DATE [--json]: the stored message's record,
// printed as `read` prints a file's.
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/RecordOutput.h"
#include "mailread/RecordReader.h"

namespace korvessa::cli {
namespace {

int runShow(const QStringList& args) {
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(args);
    const bool json = arguments && arguments->positional == QStringList{QStringLiteral("--json")};
    if (!arguments || (!arguments->positional.isEmpty() && !json)) {
        printErr(QStringLiteral("usage: korvessa-cli show --id ID --date DATE [--json] [--db PATH] [--host HOST]\n"));
        return kUsageError;
    }
    const std::optional<ArchiveKey> key = keyFromArguments(*arguments);
    if (!key) return kUsageError;
    OpenedArchive archive;
    if (!archive.open(*arguments)) return 1;
    const std::optional<QByteArray> bytes = storedFileOf(archive, *key);
    if (!bytes) return 1;
    MimeMessageReader reader;
    reader.loadBytes(*bytes);
    const BibliographicRecord record = readRecordFields(reader, archive.settings().parameters.mailAccounts());
    printOut(json ? recordAsJson(record, reader.leafParts()) : recordAsText(record, reader.leafParts()));
    return 0;
}

const CommandRegistration registration({QStringLiteral("show"),
                                        QStringLiteral("--id ID --date DATE [--json] [--db PATH] [--host HOST]"),
                                        runShow});

}  // namespace
}  // namespace korvessa::cli
