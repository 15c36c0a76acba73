#include "cli/ListOutput.h"

#include "archive/ArchiveTable.h"
#include "cli/CliCommand.h"
#include "mailread/RecordReader.h"

#include <QSqlError>
#include <QSqlRecord>

namespace korvessa::cli {
namespace {

// One message, one line: breaks and tabs inside a field become blanks.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = u' ';
    return text;
}

}  // namespace

int printListRows(ArchiveTable& table) {
    QString error;
    std::optional<QSqlQuery> rows = table.selectRows(true, &error);
    if (!rows) {
        printErr(QStringLiteral("korvessa-cli: %1\n").arg(error));
        return 1;
    }
    const QSqlRecord columns = rows->record();
    // Columns by their names in the view, whatever order the select lists them in.
    const auto column = [&](const char* field) { return columns.indexOf(QLatin1String(field)); };
    const int date = column("MESSAGE_DATE");
    const int id = column("MESSAGE_ID");
    const int sender = column("SENDER_ADDRESS");
    const int subject = column("MESSAGE_SUBJECT");
    while (rows->next()) {
        printOut(formatMessageDate(rows->value(date).toDateTime()) + u'\t' + oneLine(rows->value(id).toString()) + u'\t'
                 + oneLine(rows->value(sender).toString()) + u'\t' + oneLine(rows->value(subject).toString()) + u'\n');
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
