// Archive search on a large archive.
//
//   search-bench build ARCHIVE [COUNT]   a new archive of COUNT generated
//                                        Japanese messages (default 100,000)
//   search-bench run ARCHIVE [--all-ways]
//                                        times the searches of the list; with
//                                        --all-ways also the body searches by
//                                        each row's signature and by full scan
//
// "first rows" is the time until the list's first batch is there; "all" is
// the time until the grid has read every matching row, page by page as when
// scrolled to the end (from the start, the first batch included). Each is the median of three runs; "processor" is the process's
// processor time (the embedded engine runs inside it), which a shared
// machine disturbs far less than the elapsed time.
//
// Measured 2026-12-13 on the shared 2-core machine, 100,000 mails built by
// `search-bench build` (copy of the file), `search-bench run COPY`, load
// average 11.5-12.4 (elapsed times are 2-3x the processor times at that load):
//
//   search                   signatures: all rows, processor   full scan: processor
//   body 見積                2.38 s, 0.75 s                     2.28 s, 1.02 s
//   body 見積 or 納期        2.19 s, 0.90 s                     4.96 s, 1.60 s
//   body 見積 and 納期       2.13 s, 1.22 s (two passes: 83     6.35 s, 1.75 s
//                            rows, the first batch reads all)
//   body 請求書を or meeting 1.45 s, 0.86 s                     10.5 s, 2.98 s
//
// The list's statement side by side in isql-fb (all columns, newest first,
// every matching row fetched; processor time of the process, median of 3,
// load 10.2-10.7), the previous condition -> this version's:
//   見積 1.00 -> 0.80 s; 見積 or 納期 1.68 -> 1.04 s; 見積 and 納期 0.78 ->
//   0.70 s; 請求書を 0.83 -> 0.80 s; full scan of 見積 2.41 -> 1.10 s.
// The same at 1,000,000 mails (a copy of `search-bench build ARCHIVE 1000000`;
// the dialog's range 2020-2026 holds 147,264 of them), one or two runs, load
// 3.7-6.0: 見積 1.46/1.52 -> 1.31/1.28 s; 見積 or 納期 2.10/2.29 -> 1.50/1.53 s;
// 見積 and 納期 1.20 -> 1.05 s; 請求書を 1.28 -> 1.34 s.
// Where the time goes (SET STATS, processor time): walking the 100,000 index
// rows of the date range costs 0.27 s, one signature lookup per row (the
// correlated subquery on Message_IdxTbl by key) 0.35-0.40 s, reading and
// matching the few thousand candidate bodies under 0.1 s. The lookup is the
// floor of this design: Firebird 3 turns EXISTS and IN subqueries into a
// lookup per outer row (no semi-join), the list selects from MAIL_VIEW, and
// MAIL_VIEW stays plain, so the signature cannot be read from the row the
// list already holds. A bigram postings table would need the same lookup per
// row for the same reason.
// Measured as a lead, not built: the 683-byte signature in every index row
// makes the walk itself 1.8x dearer (0.27 s against 0.15 s for the same
// table without it), and most of the lookup is fetching that wide row. The
// signatures in a narrow table of their own keyed by (date, id), found by the
// date alone, gave 0.51 s for 見積 against 0.72 s (isql, load 9-11): a
// schema change for created archives (reindex) and for registration.
//
// Measured as a design study, not built: candidates driving the search
// instead of the rows (`slice-probe COPY`, bench/search/SliceProbe.cpp, on a
// copy of the archive; 2026-12-13). Messages get a number; for every complete
// block of 1024 numbers one row per signature bit holds the bitmap of the
// members that have it, and one row holds the members' days. A search reads
// the slices of the bits its lines need, combines them per block (AND within
// a line, AND/OR between lines), drops members whose day is outside the
// range, puts the candidates' numbers into a temporary table and reads the
// list's statement over them (joined by number, the view's columns named as
// the view's) with the exact condition; the incomplete last block is read
// whole. Every search returned exactly the full scan's rows. Processor time,
// median of 3, all rows read as `run` reads them:
//
//   100,000 mails (load 2.5-2.8)   candidates  rows   slices  hand-off  list    total  (today)
//   見積                                3,731  2,992   0.007    0.042    0.156   0.205  (0.75-0.80)
//   見積 or 納期                        7,192  5,924   0.009    0.078    0.333   0.421  (0.90-1.04)
//   見積 and 納期                         780     83   0.007    0.009    0.014   0.030  (0.70-1.22)
//   請求書を or meeting                 4,650  4,011   0.019    0.046    0.292   0.357  (0.80-0.86)
//   a second run on the same copy (load 1.5-1.8), totals: 0.234, 0.505, 0.047, 0.436 s;
//   a third (load 2.4): 見積 or 納期 0.553 s
//   1,000,000 mails, range 2020-2026 (147,264 of them; load 2.2-4.6):
//   見積                                5,141  4,431   0.037    0.060    0.273   0.371  (1.31)
//   見積 or 納期                       10,286  8,776   0.070    0.126    0.563   0.759  (1.50)
//   見積 and 納期                         725    112   0.059    0.008    0.013   0.080  (1.05)
//   請求書を or meeting                 6,495  5,915   0.156    0.071    0.386   0.613  (1.34)
//
// Matching the candidates first and handing only the matching keys to the
// list costs more (100k: 0.29, 0.50, 0.04, 0.40 s; 1M: 0.52, 1.09, 0.12,
// 0.79 s). Building the slices: 79-93 us processor per message (97 blocks,
// 397,506 slice rows at 100k: 7.9 s processor, 11.5 s elapsed with forced
// writes; 976 blocks at 1M: 92 s), about 6 % of a registration's 1.5 ms.
// The floor is the list's own read of the matching rows, not the search:
// reading 5,924 rows costs 0.21 s at 100k and 8,776 rows 0.51 s at 1M
// (the list's statement over the matching keys alone), so 見積 or 納期
// cannot reach 0.3 s / 0.5 s to all rows on this engine however the
// candidates are found. In the engine (isql, SET STATS, the 5,924 rows of
// 見積 or 納期 at 100k): the rows by number 0.02 s, with the raw row 0.05 s,
// the body's first 100 characters cut from each body 0.09 s, sorting 0.02 s,
// the exact match of the bodies 0.14 s; the rest of the 0.33 s is the
// driver turning the rows into values. Matching the body as bytes (UTF-8
// cast to OCTETS, exact for lines without cased letters) makes that match
// a third cheaper (full scan of 見積: 0.64 s against 0.86 s processor).
// `search-bench run` on a copy of the 100,000 at this version (load 2.0-3.5),
// processor for all rows, which now include the list's count of the rows:
// signatures 見積 1.87 s, 見積 or 納期 1.89 s, 見積 and 納期 2.17 s, 請求書を
// or meeting 1.99 s; full scan (the floor for an archive made elsewhere,
// which has no signatures) 2.12, 4.16, 3.63, 7.51 s.
// After the list showed its first page at once and counted on a second
// connection (build of main, 2026-12-13, `search-bench run` on a copy of the
// 100,000, load 0.6-1.0, one run): with signatures, first rows 0.045-0.063 s
// for 見積, 見積 or 納期 and 請求書を or meeting (0.665 s for 見積 and 納期: 83
// rows, so the first page waits for the whole walk); all rows 1.15 / 1.41 /
// 1.30 / 1.26 s elapsed, processor 1.88 / 2.23 / 1.30 / 2.17 s: a search of
// more than one page is walked twice, once for its rows and once, beside
// it, for its count. By full scan, all rows 1.58 / 1.98 / 1.77 / 3.10 s.
//
// With the signature slices built (the list's search, archive/slices/;
// 2026-12-13, copies of archives made by `search-bench build` and given
// their slices by `korvessa-cli reindex --yes`, `search-bench run COPY
// --all-ways`, medians of 3, one run each):
//
//   100,000 mails, load 1.0        first rows   all rows   (signatures / full scan, all rows)
//   見積               2,992 rows      0.192 s    0.240 s    (0.607 / 1.119 s)
//   見積 or 納期       5,924 rows      0.324 s    0.401 s    (0.788 / 1.611 s)
//   見積 and 納期         83 rows      0.025 s    0.025 s    (0.438 / 0.823 s)
//   請求書を or meeting 4,011 rows     0.273 s    0.324 s    (0.732 / 2.949 s)
//   processor equals elapsed for these; peak memory 187 MB for the whole run.
//   1,000,000 mails, range 2020-2026 (147,264 of them), load 1.0:
//   見積               4,431 rows      0.266 s    0.325 s    (1.31 s before)
//   見積 or 納期       8,776 rows      0.576 s    0.709 s    (1.50 s)
//   見積 and 納期        112 rows      0.075 s    0.075 s    (1.05 s)
//   請求書を or meeting 5,915 rows     0.560 s    0.637 s    (1.34 s)
//   peak memory 141 MB. Reindex slicing the 1,000,000 (976 blocks): 4 min
//   elapsed, 84 s user and 58 s system, 73 MB.
//
// The first rows now wait for the search (0.19-0.58 s against 0.04 s when
// the list showed the first page while the walk went on), and all rows come
// 2-17x sooner than by each row's signature, counted once. Where the rest
// goes, 見積 or 納期 at 100,000 (timed inside the search; load 4-6): combining the slices 0.01 s, handing
// 7,193 candidates over 0.03 s, matching them 0.23-0.28 s, then the list's
// read of the 5,924 rows 0.08-0.18 s. `perf record` of the run: 54 % in the
// engine, 26 % in the kernel copying pages from the file cache, 8 % in ICU
// walking UTF-8; each candidate sits on a page of its own (6% of the mails
// match a keyword, 100,000 rows on some 40,000 pages): matching reads 8,656
// pages, the list's read 6,140 more (index row, raw row and body per row;
// isql, SET STATS). The engine's default cache (2,048 pages of 16 KB)
// holds neither; 20,000 pages took 10-20 % off and held 372 MB. Matching the
// body as bytes is not cheaper here (a binary blob's LIKE costs what the
// text's does). This is the floor for a search whose rows are read one page
// each: 見積 or 納期 (0.40 s at 100,000, 0.71 s at 1,000,000) and 請求書を or
// meeting (0.32 s, 0.64 s) stay above 0.3 s / 0.5 s; one keyword and two
// joined by and are within them.
#include "archive/ArchiveCreation.h"
#include "archive/ArchiveSearch.h"
#include "archive/ArchiveTable.h"
#include "archive/BodySignature.h"
#include "archive/BodySignatureStore.h"
#include "archive/TDm_Ldb.h"
#include "archive/slices/SliceBuilder.h"
#include "ProcessorTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <sys/resource.h>

using namespace korvessa;

namespace {

// Bodies of ordinary business mail: common kana, kanji compounds from a wide
// pool, some Latin; the searched keywords occur in a few percent of them.
const QStringList kKana = {"です。", "ます。", "ください。", "について", "の件", "を", "に", "が", "は", "と", "、",
                           "お世話になっております。", "よろしくお願いいたします。", "ご確認", "でしょうか。"};
const QStringList kLatin = {"project", "release", "schedule", "version", "update", "report", "ID", "PDF"};
const std::pair<QString, int> kKeywords[] = {{"見積", 30}, {"納期", 30}, {"請求書を", 20}, {"meeting", 20}};

QString compound(QRandomGenerator& rng) {
    QString word;
    for (int i = 0; i < 2; ++i) word += QChar(0x4E00 + rng.bounded(3000));
    return word;
}

QString sentence(QRandomGenerator& rng, int words) {
    QString s;
    for (int i = 0; i < words; ++i) {
        const int kind = rng.bounded(10);
        s += kind < 5 ? compound(rng) : kind < 9 ? kKana[rng.bounded(kKana.size())] : kLatin[rng.bounded(kLatin.size())];
    }
    return s;
}

QString mailBody(QRandomGenerator& rng) {
    QString body;
    for (int line = 0, lines = 5 + rng.bounded(40); line < lines; ++line) body += sentence(rng, 4 + rng.bounded(10)) + "\r\n";
    for (const auto& [keyword, perThousand] : kKeywords)
        if (rng.bounded(1000) < perThousand) body.insert(rng.bounded(body.size()), keyword);
    return body;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool build(const QString& path, int count) {
    QString error;
    if (!createArchive(ConnectionTarget{QString(), path}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    bool terminate = false;
    TDm_Ldb dataModule(AppFolders::forRunningProgram(), terminate);
    dataModule.writesTitleFile = false;
    dataModule.open(ConnectionTarget{QString(), path});
    QSqlDatabase db = dataModule.FD_Message();
    QRandomGenerator rng(20261212);
    QSqlQuery index(db), raw(db);
    // Statements are prepared in the transaction that runs them.
    const auto begin = [&] {
        db.transaction();
        index.prepare(
        "insert into Message_IdxTbl (Message_ID, Message_Date, Account_Key, Sender_Name, Sender_Address, "
        "Recieve_Name, Recieve_Address, Message_Subject, Message_dtype, Message_ftype, MailBody, Body_Sig) "
        "values (?, ?, 'account1', ?, ?, '受付', 'uketsuke@example.co.jp', ?, '1', '1', ?, ?)");
    raw.prepare("insert into Message_DatTBL (Message_ID, Message_Date, Message_FileName, Message_FileExt, MailDat) "
                "values (?, ?, ?, '.eml', ?)");
    };
    begin();
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("<%1.bench@example.jp>").arg(i);
        const QDateTime date = start.addSecs(qint64(i) * 1500 + rng.bounded(600));
        const QString body = mailBody(rng);
        index.addBindValue(id);
        index.addBindValue(date);
        index.addBindValue(compound(rng) + QStringLiteral(" 様"));
        index.addBindValue(QStringLiteral("sender%1@example.jp").arg(rng.bounded(500)));
        index.addBindValue(rng.bounded(20) == 0 ? QStringLiteral("請求書の送付") : sentence(rng, 2 + rng.bounded(3)));
        index.addBindValue(body);
        index.addBindValue(bodySignature(body));
        raw.addBindValue(id);
        raw.addBindValue(date);
        raw.addBindValue(QStringLiteral("%1.eml").arg(i));
        raw.addBindValue(body.toUtf8());
        if (!index.exec() || !raw.exec()) {
            std::fprintf(stderr, "%s %s\n", qPrintable(index.lastError().text()), qPrintable(raw.lastError().text()));
            return false;
        }
        if (i % 5000 == 4999) {
            db.commit();
            begin();
            std::fprintf(stderr, "\r%d", i + 1);
        }
    }
    db.commit();
    std::fprintf(stderr, "\n");
    // The rows went in past the registrar, so their blocks are built here.
    const int blocks = buildCompleteBlocks(db, &error);
    if (blocks < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    std::fprintf(stderr, "%d blocks of signature slices built\n", blocks);
    return true;
}

// How a search finds its rows: as the list's search does (by the signature
// slices where the archive has them and the keywords narrow enough), or by
// a condition on every row in the date range, with or without the rows'
// signatures.
enum class Way { ListSearch, Signatures, FullScan };

// Reads every row as the grid does when scrolled to the end.
int readAllRows(ArchiveListModel& model) {
    int row = 0;
    for (;;) {
        for (; row < model.rowCount(); ++row) (void)model.value(row, 0);
        if (!model.canFetchMore({})) return row;
        model.fetchMore({});
    }
}

// Runs a search three times and prints the median of each time.
void timeSearch(ArchiveTable& table, const char* name, const SearchConditions& c, Way way) {
    const SqlCondition sql = sqlCondition(c, way == Way::Signatures);
    std::vector<double> firsts, alls, cpus;
    int count = 0;
    for (int round = 0; round < 3; ++round) {
        const double cpuStart = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        if (way == Way::ListSearch) table.setSearch(c);
        else table.setFilter(sql.where, sql.values);
        if (!table.tryOpen()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(table.lastError()));
            std::exit(1);
        }
        (void)table.model().value(0, 0);
        firsts.push_back(clock.nsecsElapsed() / 1e9);
        count = readAllRows(table.model());
        alls.push_back(clock.nsecsElapsed() / 1e9);
        cpus.push_back(cpuSeconds() - cpuStart);
    }
    std::sort(firsts.begin(), firsts.end());
    std::sort(alls.begin(), alls.end());
    std::sort(cpus.begin(), cpus.end());
    static const char* const kWays[] = {"list search", "signatures", "full scan"};
    std::printf("%-34s %-13s first rows %6.3f s, all %6d rows %6.3f s (processor %6.3f s)\n", name,
                kWays[static_cast<int>(way)], firsts[1], count, alls[1], cpus[1]);
    std::fflush(stdout);
}

void run(const QString& path, const std::vector<Way>& ways) {
    bool terminate = false;
    TDm_Ldb dataModule(AppFolders::forRunningProgram(), terminate);
    dataModule.writesTitleFile = false;
    dataModule.open(ConnectionTarget{QString(), path});
    ArchiveTable& table = dataModule.FDTbl1();
    SearchConditions all;
    all.fromDate = QDate(2020, 1, 1);
    all.toDate = QDate(2026, 12, 31);

    SearchConditions month = all;
    month.fromDate = QDate(2022, 3, 1);
    month.toDate = QDate(2022, 3, 31);
    SearchConditions subject = all;
    subject.subject = QStringLiteral("*請求書*");
    SearchConditions bodyOne = all;
    bodyOne.bodyLines = {QStringLiteral("見積")};
    SearchConditions bodyOr = all;
    bodyOr.bodyLines = {QStringLiteral("見積"), QStringLiteral("納期")};
    SearchConditions bodyAnd = bodyOr;
    bodyAnd.join = KeywordJoin::And;
    SearchConditions phrase = all;
    phrase.bodyLines = {QStringLiteral("請求書を"), QStringLiteral("meeting")};

    for (Way way : ways) {
        if (way == Way::ListSearch) {
            timeSearch(table, "date range (one month)", month, way);
            timeSearch(table, "subject *請求書*", subject, way);
        }
        timeSearch(table, "body 見積", bodyOne, way);
        timeSearch(table, "body 見積 or 納期", bodyOr, way);
        timeSearch(table, "body 見積 and 納期", bodyAnd, way);
        timeSearch(table, "body 請求書を or meeting", phrase, way);
    }
    std::printf("peak memory %ld kB\n", peakKilobytes());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == "build") return build(args[2], args.size() > 3 ? args[3].toInt() : 100000) ? 0 : 1;
    if (args.size() >= 3 && args[1] == "run") {
        std::vector<Way> ways{Way::ListSearch};
        if (args.size() > 3 && args[3] == "--all-ways") ways = {Way::ListSearch, Way::Signatures, Way::FullScan};
        run(args[2], ways);
        return 0;
    }
    std::fprintf(stderr, "usage: search-bench build ARCHIVE [COUNT] | run ARCHIVE [--all-ways]\n");
    return 2;
}
