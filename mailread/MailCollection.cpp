#include "mailread/MailCollection.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace korvessa {
namespace {

std::optional<MailSourceKind> kindByExtension(const QFileInfo& file) {
    const QString suffix = file.suffix().toLower();
    if (suffix == QStringLiteral("eml") || suffix == QStringLiteral("msg")) return MailSourceKind::MailFile;
    if (suffix == QStringLiteral("mbox")) return MailSourceKind::Mbox;
    return std::nullopt;
}

// A file the user named: by its extension, or as an mbox by its first line,
// since mail clients export mbox files without an extension ("Inbox").
std::optional<MailSourceKind> namedFileKind(const QFileInfo& file) {
    if (const auto kind = kindByExtension(file)) return kind;
    if (looksLikeMbox(file.filePath())) return MailSourceKind::Mbox;
    return std::nullopt;
}

// A file met in a folder: by its extension, or as an mbox when it has none
// and begins like one, as mail clients keep their folders ("Inbox" beside
// its index "Inbox.msf").
std::optional<MailSourceKind> folderFileKind(const QFileInfo& file) {
    if (const auto kind = kindByExtension(file)) return kind;
    if (file.suffix().isEmpty() && looksLikeMbox(file.filePath())) return MailSourceKind::Mbox;
    return std::nullopt;
}

void addFile(MailCollection& collection, const QFileInfo& file, MailSourceKind kind, bool named) {
    collection.sources.push_back({file.filePath(), kind, file.size(), named});
    collection.totalBytes += file.size();
}

}  // namespace

bool looksLikeMbox(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "From ";
}

bool holdsManyMessages(const QString& path) {
    const QFileInfo file(path);
    return file.isDir() || (file.exists() && namedFileKind(file) == MailSourceKind::Mbox);
}

MailCollection collectMail(const QStringList& paths) {
    MailCollection collection;
    for (const QString& path : paths) {
        const QFileInfo named(path);
        if (named.isDir()) {
            QStringList files;
            QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) files << it.next();
            std::sort(files.begin(), files.end());
            for (const QString& f : files) {
                const QFileInfo file(f);
                if (const auto kind = folderFileKind(file)) addFile(collection, file, *kind, false);
                else collection.skipped.push_back({f, skipreason::NotMail, false});
            }
        } else if (!named.exists()) {
            collection.skipped.push_back({path, skipreason::Missing, true});
        } else if (const auto kind = namedFileKind(named)) {
            addFile(collection, named, *kind, true);
        } else {
            collection.skipped.push_back({path, skipreason::NotMail, true});
        }
    }
    return collection;
}

}  // namespace korvessa
