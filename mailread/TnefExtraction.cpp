/*
 * Finds the items of the first attachment list that are TNEF streams. Each one is saved into the
 * work folder and unpacked into the TNEF folder, and the second list is refreshed after each. The
 * first failure is shown through UserDialogs and stops the run.
 */
#include "mailread/TnefExtraction.h"

#include "app/FolderTree.h"
#include "app/UserDialogs.h"
#include "mailread/ListedPart.h"
#include "mailread/tnef/SafeFileName.h"
#include "mailread/tnef/TnefAttachmentParser.h"
#include "mailread/tnef/TnefError.h"

#include <QDir>
#include <QFile>

namespace korvessa {
namespace {

bool isTnefStream(const MessagePart& part) {
    return part.leaf.contentType.contains(QStringLiteral("application/ms-tnef"), Qt::CaseInsensitive) ||
           part.leaf.fileName.compare(QStringLiteral("winmail.dat"), Qt::CaseInsensitive) == 0;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

// Unpacks one item; the text of the error that ended it, or empty.
QString unpack(const MimeMessageReader& mail, const ListedItem& item, const AppFolders& folders) {
    const QString copy = folders.workFolder() + safeFileName(item.caption);
    QString error;
    // A failed save that leaves no error text is not treated as a failure; whether the copy can be
    // opened decides instead.
    if (!SaveListedPart(mail, item, copy, error) && !error.isEmpty()) return error;
    QFile source(copy);
    if (!source.open(QIODevice::ReadOnly)) return source.errorString();
    QDir().mkpath(folders.tnefFolder());
    QStringList written;
    try {
        TTnefAttachmentParser().parse(source, folders.tnefFolder(), written);
    } catch (const TnefError& failure) {
        return failure.text();
    }
    return {};
}

}  // namespace

TnefExtraction extractTnefAttachments(const MimeMessageReader& mail, const QStringList& firstListCaptions,
                                      const AppFolders& folders, UserDialogs& dialogs) {
    if (QDir(folders.tnefFolder()).exists()) RemoveFolderTree(folders.tnefFolder(), dialogs);
    TnefExtraction result;
    for (qsizetype row = 0; row < firstListCaptions.size(); ++row) {
        const QString& caption = firstListCaptions[row];
        // The second argument counts earlier rows with the same caption. With the captions "a",
        // "b", "a", the third row gets index 1 and is told apart from the first.
        const ListedItem item(caption, static_cast<int>(firstListCaptions.first(row).count(caption)));
        const std::optional<MessagePart> part = findListedPart(mail, item);
        if (!part || !isTnefStream(*part)) continue;
        const QString error = unpack(mail, item, folders);
        if (!error.isEmpty()) {
            dialogs.showMessage(error);
            result.failed = true;
            return result;
        }
        // Re-read after each item, so the list holds the files of every item unpacked so far.
        result.secondList = filesIn(folders.tnefFolder());
    }
    return result;
}

}  // namespace korvessa
