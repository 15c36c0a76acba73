// korvessa-cli search --from yyyy/mm/dd --to yyyy/mm/dd [--subject P]
// [--sender P] [--body LINE]... [--and|--or]: the archive search of the
// list, printed as `list` prints.
#include "archive/ArchiveSearch.h"
#include "archive/ArchiveTable.h"
#include "archive/BodySignatureStore.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/ListOutput.h"

namespace korvessa::cli {
namespace {

const QString kUsage = QStringLiteral(
    "--from yyyy/mm/dd --to yyyy/mm/dd [--subject P] [--sender P] [--body LINE]... [--and|--or] "
    "[--db PATH] [--host HOST]");

std::optional<SearchConditions> parseConditions(const QStringList& args) {
    SearchConditions c;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == QStringLiteral("--and")) { c.join = KeywordJoin::And; continue; }
        if (option == QStringLiteral("--or")) { c.join = KeywordJoin::Or; continue; }
        if (i + 1 >= args.size()) return std::nullopt;
        const QString value = args[++i];
        if (option == QStringLiteral("--from")) c.fromDate = QDate::fromString(value, QStringLiteral("yyyy/M/d"));
        else if (option == QStringLiteral("--to")) c.toDate = QDate::fromString(value, QStringLiteral("yyyy/M/d"));
        else if (option == QStringLiteral("--subject")) c.subject = value;
        else if (option == QStringLiteral("--sender")) c.senderName = value;
        else if (option == QStringLiteral("--body")) c.bodyLines << value;
        else return std::nullopt;
    }
    if (!c.fromDate.isValid() || !c.toDate.isValid()) return std::nullopt;
    return c;
}

int runSearch(const QStringList& args) {
    const std::optional<ArchiveArguments> arguments = parseArchiveArguments(args);
    const std::optional<SearchConditions> conditions =
        arguments ? parseConditions(arguments->positional) : std::nullopt;
    if (!conditions) {
        printErr(QStringLiteral("usage: korvessa-cli search %1\n").arg(kUsage));
        return kUsageError;
    }
    if (conditions->fromDate > conditions->toDate) {
        printErr(QStringLiteral("korvessa-cli: the From day is after the To day\n"));
        return kUsageError;
    }
    OpenedArchive archive;
    if (!archive.open(*arguments)) return 1;
    const SqlCondition sql = sqlCondition(*conditions, hasBodySignatures(archive.dataModule().FD_Message()));
    ArchiveTable& table = archive.dataModule().FDTbl1();
    table.setFilter(sql.where, sql.values);
    return printListRows(table);
}

const CommandRegistration registration({QStringLiteral("search"), kUsage, runSearch});

}  // namespace
}  // namespace korvessa::cli
