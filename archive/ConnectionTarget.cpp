#include "archive/ConnectionTarget.h"

#include <QFileInfo>

namespace korvessa {
namespace {

// The file name without its folder, whichever separator the setting uses
// (a path typed for a Windows server keeps its backslashes).
QString fileNameOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

}  // namespace

bool ConnectionTarget::isEmbedded() const {
    return host.isEmpty() || host.contains(QStringLiteral("localhost"), Qt::CaseInsensitive);
}

QString ConnectionTarget::server() const {
    return isEmbedded() ? QString() : host;
}

QString ConnectionTarget::attachName() const {
    return isEmbedded() ? path : host + u':' + path;
}

QString ConnectionTarget::windowTitle() const {
    const QString file = fileNameOf(path);
    return kProgramTitle + QStringLiteral(" -- ") + (isEmbedded() ? file : host + u':' + file);
}

QString defaultArchivePath(const AppFolders& folders) {
    return folders.MyAppDataPath + QStringLiteral("archive.fdb");
}

}  // namespace korvessa
