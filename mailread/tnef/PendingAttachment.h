#pragma once
// The data of the attachment being read. Its name comes after its data in the
// stream, so a small attachment waits in memory and is written once, under
// the name it ends up with; one that outgrows the limit goes to a file under
// a temporary name at once (to be renamed later), so that memory stays
// bounded whatever the attachment's size.
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <functional>

namespace korvessa {

class PendingAttachment : public QIODevice {
public:
    // `temporaryPath` names the file the data goes to once it outgrows
    // `memoryLimit`. The device is open for writing.
    PendingAttachment(qint64 memoryLimit, std::function<QString()> temporaryPath);

    bool isInMemory() const { return !file_.isOpen(); }
    // Writes the data held in memory into a new file at `path`. False when
    // the file cannot be made (the data is still held, errorString() says why).
    bool saveAs(const QString& path);
    // Flushes the file the data went to; throws TnefError when it fails.
    void finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool moveToFile();

    qint64 memoryLimit_;
    std::function<QString()> temporaryPath_;
    QByteArray memory_;
    QFile file_;
};

}  // namespace korvessa
