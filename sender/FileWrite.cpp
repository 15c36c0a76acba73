/*
 * Writes a whole file through QSaveFile, which writes to a temporary file and renames it over the
 * target on commit. A write that fails before commit leaves the old file as it was.
 */
#include "sender/FileWrite.h"

#include <QSaveFile>

namespace korvessa {

QString writeFileReportingError(const QString& path, const QByteArray& contents,
                                std::optional<QFileDevice::Permissions> permissions) {
    QSaveFile file(path);
    const auto failure = [&] { return QStringLiteral("%1: %2").arg(path, file.errorString()); };
    if (!file.open(QIODevice::WriteOnly)) return failure();
    if ((permissions && !file.setPermissions(*permissions)) || file.write(contents) != contents.size()) {
        // The message is built before cancelWriting, so it reports the step that failed.
        const QString error = failure();
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : failure();
}

}  // namespace korvessa
