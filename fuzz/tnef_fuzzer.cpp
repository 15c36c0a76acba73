// libFuzzer target: the TNEF parser over a memory stream, writing into a
// scratch folder that is emptied after every input. Besides crashes, it stops
// on any file that appears outside the folder it was given.
#include "mailread/tnef/TnefAttachmentParser.h"
#include "mailread/tnef/TnefError.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tnef_fuzz-XXXXXX"));
    const QString out = scratch.path() + QStringLiteral("/out/");
    QDir().mkpath(out);

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QStringList written;
    try {
        // A small memory limit, so that both ways of writing an attachment
        // (at once under its name, or renamed afterwards) are fuzzed.
        korvessa::TTnefAttachmentParser(256).parse(source, out, written);
    } catch (const korvessa::TnefError&) {
    }
    if (QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) != QStringList{"out"})
        std::abort();
    QDir(out).removeRecursively();
    return 0;
}
