// korvessa-cli list [--db PATH] [--host HOST]: the archive list's rows, newest
// first: date, Message-ID, sender address and subject, tab-separated.
#include "archive/ArchiveTable.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "mailread/RecordReader.h"

namespace korvessa::cli {
namespace {

// One message, one line: breaks and tabs inside a field become blanks.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = u' ';
    return text;
}

int runList(const QStringList& args) {
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(args);
    if (!arguments || !arguments->positional.isEmpty()) {
        printErr(QStringLiteral("usage: korvessa-cli list [--db PATH] [--host HOST]\n"));
        return kUsageError;
    }
    OpenedArchive archive;
    if (!archive.open(*arguments)) return 1;
    QString error;
    std::optional<QSqlQuery> rows = archive.dataModule().FDTbl1().selectRows(true, &error);
    if (!rows) {
        printErr(QStringLiteral("korvessa-cli: %1\n").arg(error));
        return 1;
    }
    while (rows->next()) {
        printOut(formatMessageDate(rows->value(1).toDateTime()) + u'\t' + oneLine(rows->value(0).toString()) + u'\t'
                 + oneLine(rows->value(4).toString()) + u'\t' + oneLine(rows->value(7).toString()) + u'\n');
    }
    return 0;
}

const CommandRegistration registration({QStringLiteral("list"), QStringLiteral("[--db PATH] [--host HOST]"), runList});

}  // namespace
}  // namespace korvessa::cli
