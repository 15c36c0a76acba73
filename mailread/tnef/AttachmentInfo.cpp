#include "mailread/tnef/AttachmentInfo.h"

#include "mailread/tnef/SafeFileName.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace korvessa {
namespace {

// One system call per probe: a stream with thousands of attachments probes
// thousands of names. A dangling link counts as taken.
bool pathTaken(const QString& path) {
    struct stat info;
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Moves a file without ever replacing one that appeared under the new name.
bool moveWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    // File systems without the flag get the plain move; the name was just
    // found free.
    return errno == EINVAL && !pathTaken(to) && std::rename(source.constData(), target.constData()) == 0;
}

}  // namespace

TAttachmentInfo::TAttachmentInfo(const QString& ABaseFolder) : FBaseFolder(ABaseFolder) {}

void TAttachmentInfo::resetNames() {
    FSaveToFileName.clear();
    FLongFileName.clear();
    FFileName.clear();
    FTitle.clear();
}

QString TAttachmentInfo::nameWithoutExt(const QString& name) {
    const qsizetype last = std::max({name.lastIndexOf(u'.'), name.lastIndexOf(u'\\'), name.lastIndexOf(u':')});
    if (last > 0 && name[last] == u'.') return name.left(last);
    return name;
}

QString TAttachmentInfo::candidatePath(const QString& name, int number) const {
    if (number == 0) return FBaseFolder + name;
    const QString stem = nameWithoutExt(name);
    return FBaseFolder + stem + QString::number(number) + name.mid(stem.size());
}

TAttachmentInfo::Candidate TAttachmentInfo::uniquePath(const QString& name) {
    const QString safe = safeFileName(name);
    int number = FFirstFreeNumber.value(safe, 0);
    while (pathTaken(candidatePath(safe, number))) ++number;
    FFirstFreeNumber.insert(safe, number);
    return {candidatePath(safe, number), safe, number};
}

QString TAttachmentInfo::generateSaveToFileName(const QString& AFileName) {
    FSaved = uniquePath(AFileName);
    FSaveToFileName = FSaved.path;
    return FSaveToFileName;
}

QString TAttachmentInfo::finalFileName() {
    QString name = FLongFileName;
    if (name.isEmpty()) name = FFileName;
    if (name.isEmpty() && !FTitle.isEmpty()) name = FTitle + QStringLiteral(".dat");
    return name.isEmpty() ? QString() : uniquePath(name).path;
}

QString TAttachmentInfo::renameSavedAttachment() {
    if (!pathTaken(FSaveToFileName)) return {};
    const QString target = finalFileName();
    QString moved;
    // A name the file system refuses leaves the file under its temporary name.
    if (!target.isEmpty() && moveWithoutReplacing(FSaveToFileName, target)) {
        moved = target;
        // The temporary name is free again.
        int& firstFree = FFirstFreeNumber[FSaved.name];
        firstFree = std::min(firstFree, FSaved.number);
    }
    resetNames();
    return moved;
}

}  // namespace korvessa
