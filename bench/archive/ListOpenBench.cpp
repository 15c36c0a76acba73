// archive_list_bench ARCHIVE [SCROLL_ROWS]: the archive list on a large
// archive, on the embedded engine, as the grid uses it.
//
//   first rows      connect, read the first page and show its first 40
//                   rows; then the time the count on its own connection
//                   takes to arrive
//   sort click      each column, descending and ascending: time to the first
//                   40 rows
//   last row        Ctrl+End in the newest-first list: time to the last 40 rows
//   every part      40 rows at each twentieth of the list, then scrolling the
//                   list a screen (40 rows) at a time: all of it, or its first
//                   SCROLL_ROWS rows
//   memory          resident now and peak, after each step; resident must not
//                   grow with the rows scrolled past
//
// bench/archive/run.sh builds the archives and runs it.
//
// Results with the first page shown at once, the count on a second
// connection and the order indexes (each text column's value, then the
// date), 2026-12-13, 2 shared cores, archives made by `search-bench build`
// (the file-name indexes included), copied, and given the order indexes by
// `korvessa-cli reindex --yes` (4 min 58 s at 1,000,000, 17 s at 100,000),
// build of branch perf-list; commands as below, XDG_CONFIG_HOME set aside:
//   archive_list_bench a1m-ord.fdb 1000   (load 2.2 -> 2.0, then 3.0 -> 2.6)
//     first rows 0.046 s / 0.077 s (before: 0.76 s with the file in the page
//     cache, 4.9 s on a quiet machine, 7.8 s under load: the count); the
//     count arrives 0.87 s / 3.38 s later; every sort click 0.007-0.084 s to
//     the first rows; the last rows of every order 0.011-0.045 s (before:
//     account 5.4-5.7 s, receiver name and address 5.0-6.5 s, sender address
//     20 s, subject ascending 22 s), except the file name: 5.3-5.6 s /
//     6.4-8.3 s (see below); Ctrl+End 0.012 / 0.013 s; 40 rows at each
//     twentieth 32.8 / 29.8 s; peak 92 MB, resident 59-70 MB; whole process
//     45 / 49 s (before: 141 s).
//   archive_list_bench a100k-new.fdb 100000   (load 3.0 -> 2.5)
//     first rows 0.027 s, counted 0.071 s later; sort clicks 0.006-0.016 s;
//     last rows 0.018-0.031 s, file name 0.46 s; 40 rows at each twentieth
//     2.1 s; scrolling all 100,000 rows 2.9 s; peak 79 MB, resident 71-75 MB.
//   archive_list_bench a1m.fdb 1000   (the archive without the order indexes,
//   as one made elsewhere; load 2.5)
//     first rows 0.040 s, counted 3.3 s later; last rows as before the
//     order indexes: account 5.5-6.3 s, sender address 21 s, subject
//     ascending 22 s, file name 4.6 s; the others 0.008-0.023 s.
//   The file name's last rows: a message whose raw row is missing ends the
//   list in both directions, and only a read of the whole index table with
//   a look-up in the raw table per row finds such messages (none in these
//   archives): `select count(*) from Message_IdxTbl i where not exists
//   (select 1 from Message_DatTBL r where r.Message_ID = i.Message_ID and
//   r.Message_Date = i.Message_Date)` in isql-fb takes 9.8 s at 1,000,000
//   (6.2 million fetches) under load. That read is this order's floor.
//   40 rows at each twentieth: a part in the middle is reached by the
//   engine skipping rows (OFFSET) from the nearer end, about 1.5 s per
//   quarter of a million rows; nothing here changes it.
//   Import cost of the order indexes (they replace the single-column ones
//   of the same columns in a new archive): CPU of `korvessa-cli import` of
//   bench/import's 10,000 mails into a fresh archive, old and new build
//   alternating (load 0.8-2.9): user 9.69 / 8.24 / 8.57 s before, 10.12 /
//   9.44 s after (about +8 %); elapsed 15.9 / 15.2 / 19.0 s before, 17.2 /
//   16.4 s after. `bench/import/run.sh BUILD DIR 2`, alternating builds,
//   load 1.5-2.5: ratio 0.761 / 0.812 / 0.846 / 0.514 before, 0.796 / 0.663
//   / 0.459 / 0.584 after (the forced page writes swing with other
//   checkouts' disk use); with 3 rounds at load 1.8-2.6 before: 0.811 /
//   0.841 / 0.901. Index leaf pages of that archive: 5.2 MB before, 9.7 MB
//   after (archive 782 MB either way: the file grows in steps).
//
// The same on main after the merges (2026-12-13, quiet machine, load 0.04 ->
// 0.7, the file not in the page cache), archive_list_bench a1m-ord.fdb 1000:
//   first rows 0.141 s, counted 6.8 s later (the first read of the file
//   from disk); sort clicks 0.005-0.064 s to the first rows; last rows
//   0.008-0.033 s for every order but the file name (4.5 / 6.1 s); Ctrl+End
//   0.012 s once counted; 40 rows at each twentieth 31.8 s; peak 92 MB,
//   resident 60-70 MB throughout.
//
// With the table of index rows without a raw row (Raw_Missing, kept by
// triggers; 2026-12-13, a copy of `search-bench build ARCHIVE 1000000` given
// its slices and the table by `korvessa-cli reindex --yes`, 11 s for the
// table), `archive_list_bench COPY 1000`, load 1.2, the file in the page
// cache: first rows 0.037 s, counted 0.49 s later; sort clicks 0.004-0.043
// s to the first rows; the last rows of every order 0.005-0.025 s, the file
// name's included (0.006 / 0.007 s, before 4.5-8.3 s: the rows without a
// raw row were found by reading every index row); Ctrl+End 0.006 s; 40 rows
// at each twentieth 31.5 s; peak 92 MB. The 100,000 the same way: first
// rows 0.033 s, sort clicks 0.005-0.046 s, last rows 0.011-0.048 s except
// the file name descending (0.477 s), scrolling all rows 3.4 s, peak 79 MB.
//
// Earlier results, before the count moved to a second connection and
// before the order indexes (load average 8-10 unless said):
//   archive_list_bench archive-100k.fdb
//     first rows 0.50 s (connect + count + 40 rows); every sort click, both
//     directions, 0.06-0.43 s to the first rows (file name 0.06 / 0.43 s;
//     before: 2.0 s); Ctrl+End 0.03 s (before: 3.8 s); 40 rows at each
//     twentieth 4.0 s; scrolling all 100,000 rows a screen at a time 5.2 s;
//     peak 78 MB, resident 71-74 MB throughout the scroll (before: 287 MB).
//   archive_list_bench archive-1m.fdb 100000   (load 5-8, tests running beside)
//     first rows 7.8 s: the count of 1,000,000 rows (a read of the whole
//     index table; before: 0.11 s without a count); every sort click
//     0.006-0.09 s to the first rows (file name 0.02 / 0.04 s, before 29 s;
//     body 0.06 s, before 0.49 s); Ctrl+End 0.03 s (before 68 s); the last
//     rows of orders whose keys repeat in long runs (account, receiver,
//     sender address, one frequent subject, file name with its orphans'
//     part) 8-94 s: read from the first row on; 40 rows at each twentieth
//     55 s; scrolling 100,000 rows 8.8 s; peak 94 MB, resident 68-74 MB
//     while scrolling (before: 1.9 GB).
//   archive_list_bench archive-1m.fdb 1000   (quiet machine, load 1.2)
//     first rows 4.9 s (the count); sort clicks 0.005-0.039 s to the first
//     rows; last rows 0.006-0.020 s for id, date and sender name, 5.0-6.5 s
//     for the account and 18-20 s for the sender address (long runs of equal
//     keys); resident 58 MB with the list open.
//   The same, load 3.3 -> 3.3, file in the page cache: first rows 0.76 s;
//     last rows: account 5.4-5.7 s, sender address 19.8-20.2 s, receiver
//     5.1-6.5 s, subject ascending 21.8 s, file name 5.2-5.7 s; 40 rows at
//     each twentieth 32.1 s; whole process 141 s.
#include "archive/ListControls.h"
#include "archive/TDm_Ldb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

using namespace korvessa;

namespace {

long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

long residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) / (1024 * 1024) : -1;
}

void memory(const char* when) {
    std::printf("  memory %-34s resident %5ld MB, peak %5ld MB\n", when, residentMegabytes(), peakMegabytes());
}

// The grid asks for what fits on a screen: 40 rows' cells.
double showRows(ArchiveTable& table, int first) {
    double sum = 0;
    const int end = std::min(first + 40, table.model().rowCount());
    for (int row = std::max(0, first); row < end; ++row)
        for (int column = 0; column < 10; ++column) sum += table.model().index(row, column).data().toString().size();
    return sum;
}

double seconds(QElapsedTimer& clock) {
    const double s = clock.nsecsElapsed() / 1e9;
    clock.restart();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: archive_list_bench ARCHIVE [SCROLL_ROWS]\n");
        return 2;
    }
    bool terminate = false;
    TDm_Ldb dataModule(AppFolders::resolve(QCoreApplication::applicationDirPath(), QStringLiteral("korvessa")),
                       terminate);
    dataModule.writesTitleFile = false;
    QElapsedTimer clock;
    clock.start();
    dataModule.open({QString(), QString::fromLocal8Bit(argv[1])});
    ArchiveTable& table = dataModule.FDTbl1();
    if (!table.tryOpen()) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(table.lastError()));
        return 1;
    }
    showRows(table, 0);
    std::printf("first rows (connect + first page + 40 rows shown): %.3f s\n", seconds(clock));
    QElapsedTimer counting;
    counting.start();
    while (!table.model().rowsKnown()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const int rows = table.model().rowCount();
    std::printf("rows counted in the background: %d after another %.3f s\n", rows, counting.nsecsElapsed() / 1e9);
    memory("with the list open");

    ListSortToggle toggle;
    QString error;
    for (int click = 0; click < 2 * 10; ++click) {
        const QString field = mailViewFields()[click / 2];
        clock.restart();
        if (!toggle.DBGrid1TitleClick(table, field, &error)) {
            std::fprintf(stderr, "sort failed: %s\n", qPrintable(error));
            return 1;
        }
        showRows(table, 0);
        const double firstRows = seconds(clock);
        showRows(table, rows - 40);
        std::printf("sort click %-20s first rows %.3f s, last rows %.3f s\n", qPrintable(table.indexFieldNames()),
                    firstRows, seconds(clock));
    }
    memory("after every sort");

    if (!table.setIndexFieldNames(QStringLiteral("MESSAGE_DATE:D"), &error)) return 1;
    clock.restart();
    showRows(table, rows - 40);
    std::printf("last row (Ctrl+End, newest first): %.3f s\n", seconds(clock));
    for (int part = 0; part < 20; ++part) showRows(table, static_cast<int>(qint64(rows) * part / 20));
    std::printf("40 rows at each twentieth of the list: %.3f s\n", seconds(clock));
    memory("after every part");
    const int scrolled = argc == 3 ? std::min(rows, std::atoi(argv[2])) : rows;
    for (int row = 0; row < scrolled; row += 40) {
        showRows(table, row);
        if (row > 0 && row % (scrolled / 4 / 40 * 40) == 0)
            memory(qPrintable(QStringLiteral("scrolled to row %1").arg(row)));
    }
    std::printf("scrolled through %d rows a screen at a time: %.3f s\n", scrolled, seconds(clock));
    memory("after scrolling through every row");
    std::printf("rows held by the list: %d\n", table.model().heldRows());
    return 0;
}
