// korvessa-cli tnef, run as a user runs it.
#include "tests/support/CliRunner.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

// Builds the path of a sample in the verdammelt-tnef datafiles folder under the test data root;
// the name is appended as it stands.
QString datafile(const char* name) {
    return testData(QStringLiteral("tnef/verdammelt-tnef/tests/files/datafiles/") + QString::fromUtf8(name));
}

TEST(TnefCommand, PrintsTheNamesWrittenInOrder) {
    QTemporaryDir out;
    // The output folder "new" does not exist before the run, so the command has to create it; the
    // four names printed must match the four files found there.
    const CliRun run = runCli({"tnef", datafile("MAPI_ATTACH_DATA_OBJ.tnef"), out.path() + "/new"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "RtfCompressed.dat\nVIA_Nytt_1402.doc\nVIA_Nytt_1402.pdf\nVIA_Nytt_14021.htm\n");
    EXPECT_EQ(QDir(out.path() + "/new").entryList(QDir::Files).size(), 4);
}

TEST(TnefCommand, ReportsTheErrorAfterTheFilesWrittenBeforeIt) {
    QTemporaryDir out;
    // The stream breaks after two attachments: their names still reach stdout, the error text goes
    // to stderr, and the exit code is 1.
    const CliRun run = runCli({"tnef", testData("tnef/tnefparse/bad_checksum.tnef"), out.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Body.html\nUntitled.dat\n");
    EXPECT_EQ(run.err, "Invalid Stream\n");
}

TEST(TnefCommand, RefusesWrongUsage) {
    // Only a stream is given, with no output folder; exit code 2 keeps usage errors apart from the
    // parse failure's 1.
    EXPECT_EQ(runCli({"tnef", datafile("one-file.tnef")}).exitCode, 2);
}

}  // namespace
}  // namespace korvessa
