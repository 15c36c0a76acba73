/*
 * Holds one attachment's bytes in memory and switches to a file once they would pass the limit;
 * the parser then saves the buffer under a chosen name or flushes the file.
 */
#include "mailread/tnef/PendingAttachment.h"

#include "mailread/tnef/TnefError.h"

namespace korvessa {

PendingAttachment::PendingAttachment(qint64 memoryLimit, std::function<QString()> temporaryPath)
    : memoryLimit_(memoryLimit), temporaryPath_(std::move(temporaryPath)) {
    open(QIODevice::WriteOnly);
}

qint64 PendingAttachment::readData(char*, qint64) {
    return -1;
}

qint64 PendingAttachment::writeData(const char* data, qint64 size) {
    // Example with a 1 MiB limit: when 1 MiB minus 10 bytes are held, a 20-byte write first moves
    // the held bytes into a new file and then appends the 20 bytes there.
    if (isInMemory() && memory_.size() + size > memoryLimit_ && !moveToFile()) return -1;
    if (!isInMemory()) return file_.write(data, size) == size ? size : -1;
    memory_.append(data, size);
    return size;
}

bool PendingAttachment::moveToFile() {
    // temporaryPath_ is called only here, so a temporary name is taken only for an attachment that
    // outgrows the limit.
    file_.setFileName(temporaryPath_());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file_.write(memory_) != memory_.size()) {
        setErrorString(file_.errorString());
        return false;
    }
    memory_.clear();
    return true;
}

bool PendingAttachment::saveAs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(memory_) != memory_.size() ||
        !file.flush()) {
        setErrorString(file.errorString());
        if (file.isOpen()) file.remove();
        return false;
    }
    memory_.clear();
    return true;
}

void PendingAttachment::finish() {
    if (!isInMemory() && !file_.flush()) throw TnefError(file_.errorString());
}

}  // namespace korvessa
