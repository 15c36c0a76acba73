// korvessa-cli reindex [--yes] [--db PATH] [--host HOST]: gives every stored
// body that has none its search signature, so that body searches can skip
// it. An archive made elsewhere has no column for them; it gets one only
// after the user agrees (or --yes), since other installations may share it.
#include "archive/BodySignatureStore.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

#include <QTextStream>
#include <cstdio>

namespace korvessa::cli {
namespace {

bool userAgrees(const QString& question) {
    printErr(question + QStringLiteral(" [y/N] "));
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QStringLiteral("y") || answer == QStringLiteral("yes");
}

int runReindex(const QStringList& args) {
    QStringList rest = args;
    const bool yes = rest.removeAll(QStringLiteral("--yes")) > 0;
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(rest);
    if (!arguments || !arguments->positional.isEmpty()) {
        printErr(QStringLiteral("usage: korvessa-cli reindex [--yes] [--db PATH] [--host HOST]\n"));
        return kUsageError;
    }
    OpenedArchive archive;
    if (!archive.open(*arguments)) return 1;
    const QSqlDatabase db = archive.dataModule().FD_Message();
    QString error;
    if (!hasBodySignatures(db)) {
        if (!yes && !userAgrees(QStringLiteral("This archive has no column for body signatures. Other programs may "
                                               "use it too. Add the column to Message_IdxTbl?"))) {
            printOut(QStringLiteral("archive left as it was\n"));
            return 0;
        }
        if (!addBodySignatureColumn(db, &error)) {
            printErr(QStringLiteral("korvessa-cli: cannot add the column: %1\n").arg(error));
            return 1;
        }
    }
    const int filled = fillMissingBodySignatures(db, &error);
    if (filled < 0) {
        printErr(QStringLiteral("korvessa-cli: %1\n").arg(error));
        return 1;
    }
    printOut(QStringLiteral("%1 bodies given a search signature\n").arg(filled));
    return 0;
}

const CommandRegistration registration({QStringLiteral("reindex"), QStringLiteral("[--yes] [--db PATH] [--host HOST]"),
                                        runReindex});

}  // namespace
}  // namespace korvessa::cli
