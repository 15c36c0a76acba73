#pragma once
#include "session/MessageView.h"

#include <QStringList>

namespace korvessa {

// The extension an item's icon is chosen by: its own (".pdf"), or ".dat"
// for a name without one.
QString attachmentIconExtension(const QString& caption);

// A list of `captions` whose item k shows the desktop's icon for the type
// `iconExtension` gives it, made with a details object of its own.
AttachmentList attachmentListWithIcons(const QStringList& captions, int dpi,
                                       QString (*iconExtension)(const QString&) = attachmentIconExtension);

}  // namespace korvessa
