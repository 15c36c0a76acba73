// Replays every input the fuzzer found troublesome: each must end normally or
// with a TnefError, never crash or hang, and leave files only in the folder.
#include "tests/mailread/tnef/ParseHelpers.h"

#include <QDirIterator>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

TEST(TnefFuzzRegression, EveryKeptInputEndsCleanly) {
    const QString folder = QStringLiteral(KORVESSA_SOURCE_DIR "/fuzz/regressions/tnef");
    QDirIterator inputs(folder, QDir::Files);
    int count = 0;
    while (inputs.hasNext()) {
        const QString path = inputs.next();
        SCOPED_TRACE(path.toStdString());
        QFile input(path);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        QTemporaryDir parent;
        const QString out = parent.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
        parseInto(input, out);
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"out"}));
        ++count;
    }
    EXPECT_GT(count, 0) << "no inputs in " << folder.toStdString();
}

}  // namespace
}  // namespace korvessa
