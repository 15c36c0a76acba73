// archive_list_bench ARCHIVE: how long the archive list takes to show its
// first rows and to re-order after one title click, on the embedded engine,
// and the peak memory of the process with the list open.
//
// Prints one line per measure; bench/archive/run.sh builds the archive first.
#include "archive/ListControls.h"
#include "archive/TDm_Ldb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

using namespace korvessa;

namespace {

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The grid asks for what fits on a screen: the first rows' cells.
double touchFirstRows(ArchiveTable& table) {
    double sum = 0;
    for (int row = 0; row < std::min(40, table.model().rowCount()); ++row)
        for (int column = 0; column < 10; ++column) sum += table.model().index(row, column).data().toString().size();
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: archive_list_bench ARCHIVE\n");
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
    touchFirstRows(table);
    std::printf("first rows (connect + open + 40 rows shown): %.3f s\n", clock.nsecsElapsed() / 1e9);

    ListSortToggle toggle;
    QString error;
    for (const char* field : {"MESSAGE_SUBJECT", "SENDER_NAME", "MESSAGE_DATE", "MESSAGE_FILENAME", "MAILBODY"}) {
        clock.restart();
        if (!toggle.DBGrid1TitleClick(table, QString::fromLatin1(field), &error)) {
            std::fprintf(stderr, "sort failed: %s\n", qPrintable(error));
            return 1;
        }
        touchFirstRows(table);
        std::printf("sort click %-17s (%s): %.3f s\n", field, qPrintable(table.indexFieldNames()),
                    clock.nsecsElapsed() / 1e9);
    }
    std::printf("peak memory with the list open: %ld MB\n", peakKilobytes() / 1024);
    // Scrolling to the end fetches every row (without the bodies).
    clock.restart();
    (void)table.model().index(table.model().rowCount() - 1, 0).data();
    std::printf("scroll to the last of %d rows: %.3f s\n", table.model().rowCount(), clock.nsecsElapsed() / 1e9);
    std::printf("peak memory after scrolling through every row: %ld MB\n", peakKilobytes() / 1024);
    return 0;
}
