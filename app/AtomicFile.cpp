/*
 * Both functions write through QSaveFile, which writes a temporary file and replaces the target
 * only on commit.
 */
#include "app/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

namespace korvessa {

bool writeFileAtomically(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A short write cancels, so the target is left as it was.
    if (file.write(contents) != contents.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString copyReplacing(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return source.errorString();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) return target.errorString();
    if (target.write(source.readAll()) < 0 || source.error() != QFileDevice::NoError || !target.commit())
        return target.errorString().isEmpty() ? source.errorString() : target.errorString();
    return {};
}

}  // namespace korvessa
