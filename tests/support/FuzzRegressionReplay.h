#pragma once
// Replays the inputs a fuzzer found troublesome, kept under
// fuzz/regressions/<kind>: each must be read to its end or stop with a
// ReaderError, never crash or hang, and write only into the folder it was
// given.
#include "mailread/ReaderError.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace korvessa::test {

// `read` gets each kept input and a fresh, empty folder to write into.
inline void replayKeptInputs(const QString& kind,
                             const std::function<void(const QString& input, const QString& out)>& read) {
    const QString folder = QStringLiteral(KORVESSA_SOURCE_DIR "/fuzz/regressions/") + kind;
    QDirIterator inputs(folder, QDir::Files);
    int count = 0;
    while (inputs.hasNext()) {
        const QString path = inputs.next();
        SCOPED_TRACE(path.toStdString());
        QTemporaryDir parent;
        const QString out = parent.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
        try {
            read(path, out);
        } catch (const ReaderError&) {
        }
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"out"}));
        ++count;
    }
    EXPECT_GT(count, 0) << "no inputs in " << folder.toStdString();
}

}  // namespace korvessa::test
