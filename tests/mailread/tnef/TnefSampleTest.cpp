// The parser against the real streams written by others: every attachment
// the stream names is written in order, under that name, with the bytes the
// other programs extract; the broken samples stop with the right text.
#include "tests/mailread/tnef/ParseHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using namespace korvessa::test;

// How a written file's content is checked.
struct ExpectedFile {
    enum class Kind {
        Baseline,        // equals a baseline file (from byte `skip` on)
        PaddedBaseline,  // a body: the baseline followed by its padding to 4 bytes
        CompressedRtf,   // compressed RTF as stored: its header agrees with its size
        Size,            // only the size is known from the stream's own lengths
    };
    QString name;
    Kind kind;
    QString baseline;  // under verdammelt-tnef/tests/files/baselines/
    qint64 sizeOrSkip = 0;
};

using K = ExpectedFile::Kind;
ExpectedFile baseline(const QString& name, const QString& file = {}) {
    return {name, K::Baseline, (file.isEmpty() ? name : file) + QStringLiteral(".baseline"), 0};
}
ExpectedFile rtf() { return {QStringLiteral("RtfCompressed.dat"), K::CompressedRtf, {}, 0}; }
ExpectedFile sized(const QString& name, qint64 size) { return {name, K::Size, {}, size}; }

struct SampleCase {
    QString sample;  // under tnef/
    QString error;
    std::vector<ExpectedFile> files;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.sample.toStdString(); }

std::vector<SampleCase> sampleCases() {
    const auto p = [](const char* name) {
        return QStringLiteral("verdammelt-tnef/tests/files/datafiles/") + QString::fromUtf8(name);
    };
    return {
        {p("one-file.tnef"), "", {baseline("AUTHORS")}},
        {p("two-files.tnef"), "", {baseline("AUTHORS"), baseline("README")}},
        {p("body.tnef"), "", {{"Body.html", K::PaddedBaseline, "body-body.html.baseline", 0}}},
        {p("rtf.tnef"), "", {rtf()}},
        {p("triples.tnef"), "", {rtf()}},
        {p("long-filename.tnef"), "", {rtf(), sized("allproductsmar2000.dat", 279)}},
        {p("data-before-name.tnef"), "",
         {rtf(), baseline("AUTOEXEC.BAT"), baseline("CONFIG.SYS"), baseline("boot.ini")}},
        {p("missing-filenames.tnef"), "",
         {rtf(), baseline("generpts.src"), baseline("TechlibDEC99.doc"), baseline("TechlibDEC99-JAN00.doc"),
          baseline("TechlibNOV99.doc")}},
        {p("multi-value-attribute.tnef"), "", {rtf(), baseline("208225__5_seconds__Voice_Mail.mp3")}},
        {p("multi-name-property.tnef"), "", {}},
        {p("MAPI_ATTACH_DATA_OBJ.tnef"), "",
         {rtf(), baseline("VIA_Nytt_1402.doc"), baseline("VIA_Nytt_1402.pdf"), baseline("VIA_Nytt_14021.htm")}},
        // An embedded message: the object's interface GUID is not part of the file.
        {p("MAPI_OBJECT.tnef"), "",
         {rtf(), {"Untitled_Attachment.dat", K::Baseline, "Untitled_Attachment.baseline", 16}}},
        {p("unicode-mapi-attr-name.tnef"), "",
         {sized("Body.html", 6392), baseline("spaconsole2.cfg"), baseline("image001.png"), baseline("image002.png"),
          baseline("image003.png")}},
        {p("unicode-mapi-attr.tnef"), "", {sized("Body.html", 1228), baseline("example.dat")}},
        {QStringLiteral("tnefparse/umlaut.tnef"), "",
         {rtf(), sized("TBZ PARIV GmbH.jpg", 44764), sized("image003.jpg", 1001),
          sized(QStringLiteral("UmlautAnhang-äüö.txt"), 14)}},
        {p("garbage-at-end.tnef"), "Invalid attribute level", {}},
        {QStringLiteral("tnefparse/minimal_attachment.tnef"), "Invalid attribute level", {}},
        // The last attribute's checksum is cut off: the attachment stays unnamed.
        {QStringLiteral("tnefparse/bad_checksum.tnef"), "Invalid Stream",
         {sized("Body.html", 4616), sized("Untitled.dat", 1533127)}},
        {QStringLiteral("tnefparse/IPM-DistList.tnef"), "Invalid checksum", {rtf()}},
        {QStringLiteral("tnefparse/duplicate_filename.tnef"), "Invalid checksum",
         {rtf(), baseline("Untitled.dat", "VIA_Nytt_1402.doc")}},
    };
}

class TnefSample : public testing::TestWithParam<SampleCase> {};

void checkContent(const ExpectedFile& expected, const QByteArray& actual) {
    const QString baselines = testData(QStringLiteral("tnef/verdammelt-tnef/tests/files/baselines/"));
    switch (expected.kind) {
    case K::Baseline:
        EXPECT_TRUE(actual == readAll(baselines + expected.baseline).mid(expected.sizeOrSkip));
        break;
    case K::PaddedBaseline: {
        QByteArray body = readAll(baselines + expected.baseline);
        while (body.size() % 4) body.append('\0');
        EXPECT_TRUE(actual == body);
        break;
    }
    case K::CompressedRtf: {
        ASSERT_GE(actual.size(), 16);
        const QByteArray magic = actual.mid(8, 4);
        EXPECT_TRUE(magic == "LZFu" || magic == "MELA") << magic.toHex().constData();
        // The stored size counts everything after its own four bytes; the
        // file ends with the value's padding.
        const qint64 stored = qFromLittleEndian<quint32>(actual.constData()) + 4;
        EXPECT_EQ(actual.size(), (stored + 3) / 4 * 4);
        break;
    }
    case K::Size: EXPECT_EQ(actual.size(), expected.sizeOrSkip); break;
    }
}

// Once with attachments waiting in memory for their names, once with every
// attachment written under its temporary name and renamed.
TEST_P(TnefSample, WritesEveryNamedAttachmentInOrder) {
    const SampleCase& c = GetParam();
    for (const qint64 memoryLimit : {qint64(-1), qint64(0)}) {
        SCOPED_TRACE(memoryLimit);
        QTemporaryDir out;
        QFile source(testData(QStringLiteral("tnef/") + c.sample));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << c.sample.toStdString();
        const ParseOutcome outcome = parseInto(source, out.path(), memoryLimit);

        EXPECT_EQ(outcome.error, c.error);
        QStringList expectedNames;
        for (const ExpectedFile& f : c.files) expectedNames << f.name;
        EXPECT_EQ(outcome.written, expectedNames);
        // Nothing but the files reported: no half-named leftovers.
        EXPECT_EQ(outcome.folderEntries, sorted(expectedNames));
        for (const ExpectedFile& f : c.files) {
            SCOPED_TRACE(f.name.toStdString());
            checkContent(f, readAll(out.path() + u'/' + f.name));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, TnefSample, testing::ValuesIn(sampleCases()));

}  // namespace
}  // namespace korvessa
