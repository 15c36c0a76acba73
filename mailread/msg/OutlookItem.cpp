/*
 * Saves one attachment into a folder under a safe form of its listed name and returns the path
 * written.
 */
#include "mailread/msg/OutlookItem.h"

#include "mailread/tnef/SafeFileName.h"

#include <QDir>

namespace korvessa {

QString saveAttachmentInto(const OutlookAttachment& attachment, const QString& folder) {
    const QString path = QDir(folder).filePath(safeFileName(attachment.text()));
    attachment.SaveAsFile(path);
    return path;
}

}  // namespace korvessa
