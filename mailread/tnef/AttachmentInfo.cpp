#include "mailread/tnef/AttachmentInfo.h"

#include "mailread/tnef/SafeFileName.h"

#include <QFile>
#include <QFileInfo>

namespace korvessa {
namespace {

bool pathTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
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
    if (!QFile::exists(FSaveToFileName)) return {};
    const QString target = finalFileName();
    QString moved;
    // A name the file system refuses leaves the file under its temporary name.
    if (!target.isEmpty() && QFile::rename(FSaveToFileName, target)) {
        moved = target;
        // The temporary name is free again.
        int& firstFree = FFirstFreeNumber[FSaved.name];
        firstFree = std::min(firstFree, FSaved.number);
    }
    resetNames();
    return moved;
}

}  // namespace korvessa
