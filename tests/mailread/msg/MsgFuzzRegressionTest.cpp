// Replays every .msg input the fuzzer found troublesome: each is read as the
// window reads an item, with every attachment saved.
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgItem.h"
#include "mailread/msg/WindowReading.h"
#include "tests/support/FuzzRegressionReplay.h"

namespace korvessa {
namespace {

TEST(MsgFuzzRegression, EveryKeptInputEndsCleanly) {
    test::replayKeptInputs(QStringLiteral("msg"), [](const QString& input, const QString& out) {
        readAsTheWindowDoes(*MsgItem::open(input), [&](const OutlookAttachment& attachment) {
            // One attachment that cannot be saved does not end the reading.
            try {
                saveAttachmentInto(attachment, out);
            } catch (const MsgError&) {
            }
        });
    });
}

}  // namespace
}  // namespace korvessa
