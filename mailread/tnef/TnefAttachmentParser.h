#pragma once
// Unpacks a TNEF stream into a folder: every attachment under the name the
// stream gives it (long file name, else file name, else title + ".dat";
// "Untitled.dat" when it has none), and the message bodies as "Body.txt",
// "Body.html" and "RtfCompressed.dat" (the bytes as stored, not converted).
#include <QString>
#include <QStringList>

class QIODevice;

namespace korvessa {

class TTnefAttachmentParser {
public:
    // An attachment up to `attachmentMemoryLimit` bytes waits in memory for
    // its name and is written once; a larger one is written under a
    // temporary name as it is read and renamed afterwards.
    explicit TTnefAttachmentParser(qint64 attachmentMemoryLimit = qint64(1) << 20)
        : attachmentMemoryLimit_(attachmentMemoryLimit) {}

    // Reads `ASource` (readable, seekable) and writes its contents into
    // `ADestinationFolder` (existing, ending with a separator). The name of
    // every file written is appended to `writtenNames` in the order the files
    // were written, under its final name. Throws TnefError; files written
    // before the error stay, and `writtenNames` lists them.
    void parse(QIODevice& ASource, const QString& ADestinationFolder, QStringList& writtenNames) const;

private:
    qint64 attachmentMemoryLimit_;
};

}  // namespace korvessa
