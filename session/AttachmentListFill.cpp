/*
 * Builds an attachment list that shows the desktop's icon for each caption's type. Every caption's
 * icon extension is added to one details object, and the icons and descriptions are fetched once
 * for all of them. Item i then holds caption i and index i.
 */
#include "session/AttachmentListFill.h"

#include "mailread/FileAssociationDetails.h"

#include <QFileInfo>

namespace korvessa {

QString attachmentIconExtension(const QString& caption) {
    const QString suffix = QFileInfo(caption).suffix();
    // Same suffix rule as in the list events, except that a name without one falls back to ".dat".
    return suffix.isEmpty() ? QStringLiteral(".dat") : u'.' + suffix;
}

AttachmentList attachmentListWithIcons(const QStringList& captions, int dpi,
                                       QString (*iconExtension)(const QString&)) {
    TFileAssociationDetails details(dpi);
    for (const QString& caption : captions) details.AddExtension(iconExtension(caption));
    details.GetFileIconsAndDescriptions();
    AttachmentList list;
    list.images = details.images();
    list.iconSize = details.iconSize();
    for (qsizetype i = 0; i < captions.size(); ++i) list.items.push_back({captions[i], static_cast<int>(i)});
    return list;
}

}  // namespace korvessa
