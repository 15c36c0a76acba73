// libFuzzer target: the .msg reader on arbitrary files. Each is read as the
// window reads an item, and every attachment saved into a scratch folder
// (an embedded item saved that way is read again). Besides crashes, it stops
// on any file that appears outside the folder it was given.
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgItem.h"
#include "mailread/msg/WindowReading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

void readItem(const QString& path, const QString& out, int depth) {
    korvessa::readAsTheWindowDoes(*korvessa::MsgItem::open(path), [&](const korvessa::OutlookAttachment& attachment) {
        try {
            const QString saved = korvessa::saveAttachmentInto(attachment, out);
            if (depth == 0 && saved.endsWith(QLatin1String(".msg"), Qt::CaseInsensitive))
                readItem(saved, out, depth + 1);
        } catch (const korvessa::MsgError&) {
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/msg_fuzz-XXXXXX"));
    const QString input = scratch.path() + QStringLiteral("/input.msg");
    const QString out = scratch.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        readItem(input, out, 0);
    } catch (const korvessa::MsgError&) {
    }
    if (QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) !=
        QStringList({"input.msg", "out"}))
        std::abort();
    QDir(out).removeRecursively();
    return 0;
}
