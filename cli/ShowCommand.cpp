// korvessa-cli show --id ID --date DATE [--json]: the stored message's record,
// printed as `read` prints a file's.
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/RecordOutput.h"
#include "mailread/tnef/SafeFileName.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvessa::cli {
namespace {

int runShow(const ParsedArguments& args) {
    OpenedArchive archive;
    QByteArray bytes;
    QString fileExt;
    if (const int status = readNamedStoredFile(args, archive, &bytes, &fileExt)) return status;
    // The stored file is read as the window reads it, by its extension.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(safeFileName(QStringLiteral("stored") + fileExt));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.flush()) {
        printErr(QStringLiteral("korvessa-cli: cannot write %1: %2\n").arg(path, copy.errorString()));
        return 1;
    }
    copy.close();
    QString error;
    const std::optional<ShownMessage> shown =
        readShownMessage(path, archive.settings().parameters.mailAccounts(), error);
    if (!shown) {
        printErr(QStringLiteral("korvessa-cli: the stored file is not a mail file\n%1\n").arg(error));
        return 1;
    }
    printOut(recordAs(args.has(kJsonOption.name), *shown));
    return 0;
}

const CommandRegistration registration({{QStringLiteral("show"),
                                         QStringLiteral("Prints a stored message's record as `read` prints a file's."),
                                         {},
                                         {kIdOption, kDateOption, kJsonOption, kDbOption, kHostOption}},
                                        runShow});

}  // namespace
}  // namespace korvessa::cli
