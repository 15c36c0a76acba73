#pragma once
// The content behind the first attachment list's items, of whichever mail
// the presenter read last: an Outlook item's attachments, else the MIME
// mail's parts.
#include "mailread/ListedPart.h"

namespace korvessa {
class MessagePresenter;

class FirstListParts final : public ListedParts {
public:
    explicit FirstListParts(const MessagePresenter& presenter) : presenter_(presenter) {}
    bool saveListedPart(const ListedItem& item, const QString& path, QString& error) const override;

private:
    const MessagePresenter& presenter_;
};

}  // namespace korvessa
