#include "backup/FileCopy.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace korvessa {
namespace {

constexpr qint64 kBlockSize = 4 * 1024 * 1024;

QString temporaryNameFor(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".korvessa-part");
}

// A file nobody may write was made read-only to keep it; the replacing
// rename would not ask the file, only its folder.
bool isReadOnly(const QString& path) {
    constexpr QFileDevice::Permissions kAnyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & kAnyWrite);
}

CopyResult failed(const QString& reason) {
    return {false, reason};
}

// The copy's bytes reach the disk before its name does; a crash after the
// rename never leaves a named but empty backup.
bool flushToDisk(QFile& file) {
    return file.flush() && ::fsync(file.handle()) == 0;
}

CopyResult copyBytes(QFile& in, QFile& out, const CopyProgress& progress) {
    const qint64 total = in.size();
    qint64 done = 0;
    QByteArray block;
    while (!in.atEnd()) {
        block = in.read(kBlockSize);
        if (block.isEmpty() && in.error() != QFile::NoError) return failed(in.errorString());
        if (out.write(block) != block.size()) return failed(out.errorString());
        done += block.size();
        if (progress) progress(done, total);
    }
    if (in.error() != QFile::NoError) return failed(in.errorString());
    if (!flushToDisk(out)) return failed(out.errorString().isEmpty() ? QString::fromLocal8Bit(std::strerror(errno))
                                                                      : out.errorString());
    return {true, {}};
}

CopyResult moveIntoPlace(const QString& temporary, const QString& target, bool replace) {
    if (!replace) {
        // Qt renames without replacing (renameat2 with RENAME_NOREPLACE, or
        // a hard link), so a target that appeared meanwhile stays as it was.
        QFile file(temporary);
        if (file.rename(target)) return {true, {}};
        return failed(QFileInfo::exists(target) ? QStringLiteral("同名のファイルが既にあります") : file.errorString());
    }
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) != 0) return failed(QString::fromLocal8Bit(std::strerror(errno)));
    return {true, {}};
}

}  // namespace

CopyResult copyThroughTemporary(const QString& source, const QString& target, bool replace,
                                const CopyProgress& progress, const CopyCheck& check) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return failed(in.errorString());
    if (!replace && QFileInfo::exists(target)) return failed(QStringLiteral("同名のファイルが既にあります"));
    if (replace && isReadOnly(target)) return failed(QStringLiteral("読み取り専用のファイルです"));
    const QString temporary = temporaryNameFor(target);
    QFile out(temporary);
    QFile::remove(temporary);  // left over by a copy that was cut short
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return failed(out.errorString());
    CopyResult result = copyBytes(in, out, progress);
    if (result.ok) {
        out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
        out.close();
        const QString problem = check ? check(temporary) : QString();
        result = problem.isEmpty() ? moveIntoPlace(temporary, target, replace) : failed(problem);
    }
    if (!result.ok) {
        out.close();
        QFile::remove(temporary);
    }
    return result;
}

}  // namespace korvessa
