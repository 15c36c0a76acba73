#include "cli/ListOutput.h"

#include "archive/ArchiveTable.h"
#include "cli/CliCommand.h"
#include "mailread/RecordReader.h"

#include <QSqlError>

namespace korvessa::cli {
namespace {

// One message, one line: breaks and tabs inside a field become blanks.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = u' ';
    return text;
}

}  // namespace

int printListRows(const ArchiveTable& table) {
    QString error;
    std::optional<QSqlQuery> rows = table.selectRows(true, &error);
    if (!rows) {
        printErr(QStringLiteral("korvessa-cli: %1\n").arg(error));
        return 1;
    }
    while (rows->next()) {
        printOut(formatMessageDate(rows->value(1).toDateTime()) + u'\t' + oneLine(rows->value(0).toString()) + u'\t'
                 + oneLine(rows->value(4).toString()) + u'\t' + oneLine(rows->value(7).toString()) + u'\n');
    }
    // The engine evaluates the condition while rows are fetched, so a
    // statement can fail after it started: that is no empty result.
    if (rows->lastError().isValid()) {
        printErr(QStringLiteral("korvessa-cli: %1\n").arg(rows->lastError().text()));
        return 1;
    }
    return 0;
}

}  // namespace korvessa::cli
