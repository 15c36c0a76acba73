// korvessa-cli reindex [--yes] [--db PATH] [--host HOST]: gives every stored
// body that has none its search signature, so that body searches can skip
// it, and builds the signature slices of every complete block. An archive
// made elsewhere has no column for them; it gets one only after the user
// agrees (or --yes), since other installations may share it. Such an
// archive, or an older one of this program, also lacks the list's order
// indexes, the table of messages without a stored file and the signature
// slices; they too are added only after a question.
#include "archive/BodySignatureStore.h"
#include "archive/ListIndexes.h"
#include "archive/slices/SliceBuilder.h"
#include "archive/slices/SliceStore.h"
#include "cli/ArchiveAccess.h"
#include "cli/CliCommand.h"

#include <QTextStream>
#include <cstdio>

namespace korvessa::cli {
namespace {

// --yes answers every question.
bool userAgrees(const ParsedArguments& args, const QString& question) {
    if (args.has("--yes")) return true;
    printErr(question + QStringLiteral(" [y/N] "));
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QStringLiteral("y") || answer == QStringLiteral("yes");
}

int runReindex(const ParsedArguments& args) {
    OpenedArchive archive;
    if (!archive.open(args)) return 1;
    const QSqlDatabase db = archive.database();
    QString error;
    if (!listIndexKinds(db).dateTieBreaks
        && userAgrees(args, QStringLiteral("This archive lacks indexes that order the list by each column and then "
                                           "by date. Add up to %1 indexes to Message_IdxTbl and Message_DatTBL?")
                                .arg(orderIndexCount()))) {
        if (!addOrderIndexes(db, &error)) {
            printErr(QStringLiteral("korvessa-cli: cannot add the indexes: %1\n").arg(error));
            return 1;
        }
        printOut(QStringLiteral("list order indexes added\n"));
    }
    if (!listIndexKinds(db).missingRawRows
        && userAgrees(args, QStringLiteral("This archive lacks the table of messages without a stored file, which "
                                           "the list ordered by file name ends with. Add the table Raw_Missing and "
                                           "its triggers on Message_IdxTbl and Message_DatTBL?"))) {
        if (!addMissingRawRowTable(db, &error)) {
            printErr(QStringLiteral("korvessa-cli: cannot add the table: %1\n").arg(error));
            return 1;
        }
        printOut(QStringLiteral("table of messages without a stored file added\n"));
    }
    if (!hasBodySignatures(db)) {
        if (!userAgrees(args, QStringLiteral("This archive has no column for body signatures. Other programs may "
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
    // The slices come after the signatures: an archive that gets them now is
    // numbered once, by date, with every signature in place; in one that has
    // them, each filled row was given a new number, which the build below
    // takes in.
    if (!hasSignatureSlices(db)) {
        if (!userAgrees(args, QStringLiteral("This archive has no signature slices. Other programs may see them "
                                             "too. Add the tables Sig_Slice, Sig_Block and Sig_Pending, a message "
                                             "number in Message_IdxTbl and the triggers that keep it?"))) {
            printOut(QStringLiteral("archive left without signature slices\n"));
            return 0;
        }
        if (!addSignatureSlices(db, &error)) {
            printErr(QStringLiteral("korvessa-cli: cannot add the signature slices: %1\n").arg(error));
            return 1;
        }
    }
    const int built = buildCompleteBlocks(db, &error);
    if (built < 0) {
        printErr(QStringLiteral("korvessa-cli: cannot build the signature slices: %1\n").arg(error));
        return 1;
    }
    printOut(QStringLiteral("%1 blocks of signature slices built\n").arg(built));
    return 0;
}

const CommandRegistration registration(
    {{QStringLiteral("reindex"),
      QStringLiteral("Gives stored bodies that have none the signature that lets body searches skip them, "
                     "builds the signature slices of every complete block of messages, and adds the list's "
                     "order indexes and the table of messages without a stored file. An archive without the "
                     "column, the slices, the indexes or the table gets them only after a question."),
      {},
      {{.name = "--yes", .help = "add the column, slices, indexes and table without asking"},
       kDbOption,
       kHostOption}},
     runReindex});

}  // namespace
}  // namespace korvessa::cli
