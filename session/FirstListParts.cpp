#include "session/FirstListParts.h"

#include "session/MessagePresenter.h"

namespace korvessa {

bool FirstListParts::saveListedPart(const QString& caption, const QString& path, QString& error) const {
    if (const OutlookItem* item = presenter_.outlookItem())
        return OutlookListedParts(*item).saveListedPart(caption, path, error);
    return MimeListedParts(presenter_.reader()).saveListedPart(caption, path, error);
}

}  // namespace korvessa
