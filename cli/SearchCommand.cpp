// korvessa-cli search --from yyyy/mm/dd --to yyyy/mm/dd [--subject P]
// [--sender P] [--body LINE]... [--and|--or]: the archive search of the
// list, printed as `list` prints.
#include "archive/ArchiveSearch.h"
#include "archive/ArchiveTable.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"
#include "cli/ListOutput.h"

namespace korvessa::cli {
namespace {

// One- and two-digit months and days both read, so 2024/5/1 and 2024/05/01 are the same day; on
// failure the usage error is printed here and the caller only passes on kUsageError.
std::optional<QDate> dayOf(const ParsedArguments& args, const char* option) {
    const QString text = args.value(option);
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
    if (day.isValid()) return day;
    args.usageError(QStringLiteral("%1: '%2' is not a day like 2024/05/01").arg(QLatin1String(option), text));
    return std::nullopt;
}

int runSearch(const ParsedArguments& args) {
    const std::optional<QDate> from = dayOf(args, "--from");
    if (!from) return kUsageError;
    const std::optional<QDate> to = dayOf(args, "--to");
    if (!to) return kUsageError;
    // Equal days pass, giving a one-day search.
    if (*from > *to) return args.usageError(QStringLiteral("the From day is after the To day"));
    // The table cannot express that two flags exclude each other, so this is checked by hand.
    if (args.has("--and") && args.has("--or")) return args.usageError(QStringLiteral("--and and --or exclude each other"));
    SearchConditions conditions;
    conditions.fromDate = *from;
    conditions.toDate = *to;
    // Options not given yield empty strings, and no --body gives an empty list.
    conditions.subject = args.value("--subject");
    conditions.senderName = args.value("--sender");
    conditions.bodyLines = args.values("--body");
    // Without either flag the body lines are joined with Or.
    conditions.join = args.has("--and") ? KeywordJoin::And : KeywordJoin::Or;

    // The archive is opened only after every argument has been checked, so a usage error never
    // touches the database.
    OpenedArchive archive;
    if (!archive.open(args)) return 1;
    ArchiveTable& table = archive.listTable();
    table.setSearch(conditions);
    // The exit status is that of printListRows: 1 after an error, else 0.
    return printListRows(table);
}

const CommandRegistration registration(
    {{QStringLiteral("search"),
      QStringLiteral("Prints the archive list's search in the format of `list`. `*` and `?` are the only "
                     "wildcards; letters match in either case."),
      {},
      {{.name = "--from", .value = "yyyy/mm/dd", .required = true, .help = "the first day"},
       {.name = "--to", .value = "yyyy/mm/dd", .required = true, .help = "the last day, counted whole"},
       {.name = "--subject", .value = "P", .help = "a pattern the subject matches"},
       {.name = "--sender", .value = "P", .help = "a pattern the sender's name matches"},
       {.name = "--body", .value = "LINE", .repeatable = true, .help = "a line of body keywords"},
       {.name = "--and", .help = "a body matches every --body line"},
       {.name = "--or", .help = "a body matches any --body line (the default)"},
       kDbOption,
       kHostOption}},
     runSearch});

}  // namespace
}  // namespace korvessa::cli
