// Replays every input the fuzzer found troublesome: each must read normally
// or end with a MsgError, never crash or hang, and write only into the
// folder it was given.
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgItem.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

TEST(MsgFuzzRegression, EveryKeptInputEndsCleanly) {
    const QString folder = QStringLiteral(KORVESSA_SOURCE_DIR "/fuzz/regressions/msg");
    QDirIterator inputs(folder, QDir::Files);
    int count = 0;
    while (inputs.hasNext()) {
        const QString path = inputs.next();
        SCOPED_TRACE(path.toStdString());
        QTemporaryDir parent;
        const QString out = parent.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
        try {
            const auto item = MsgItem::open(path);
            (void)item->GetProperty(0x007D001F);
            (void)item->ReceivedTime();
            (void)item->Subject();
            (void)item->body();
            (void)item->htmlbody();
            for (int i = 1; i <= item->AttachmentsCount(); ++i) {
                try {
                    saveAttachmentInto(item->AttachmentsItem(i), out);
                } catch (const MsgError&) {
                }
            }
        } catch (const MsgError&) {
        }
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"out"}));
        ++count;
    }
    EXPECT_GT(count, 0) << "no inputs in " << folder.toStdString();
}

}  // namespace
}  // namespace korvessa
