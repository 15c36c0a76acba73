/*
 * Saves a first-list item through a new adapter on each call: the presenter's Outlook item if it
 * holds one, otherwise its MIME reader.
 */
#include "session/FirstListParts.h"

#include "session/MessagePresenter.h"

namespace korvessa {

bool FirstListParts::saveListedPart(const ListedItem& listed, const QString& path, QString& error) const {
    if (const OutlookItem* item = presenter_.outlookItem())
        return OutlookListedParts(*item).saveListedPart(listed, path, error);
    return MimeListedParts(presenter_.reader()).saveListedPart(listed, path, error);
}

}  // namespace korvessa
