// Replays every TNEF input the fuzzer found troublesome through the parser.
#include "mailread/tnef/TnefAttachmentParser.h"
#include "tests/support/FuzzRegressionReplay.h"

#include <QFile>

namespace korvessa {
namespace {

TEST(TnefFuzzRegression, EveryKeptInputEndsCleanly) {
    test::replayKeptInputs(QStringLiteral("tnef"), [](const QString& input, const QString& out) {
        QFile stream(input);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        QStringList written;
        TTnefAttachmentParser().parse(stream, out + u'/', written);
    });
}

}  // namespace
}  // namespace korvessa
