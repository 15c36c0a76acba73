#pragma once
// The result list at the end of a send run: the closing message and one row
// per recipient with its outcome, so the user sees whom to send to again.
#include "sender/delivery/SendRun.h"

#include <QDialog>
#include <vector>

namespace korvessa::ui {

class SendResultDialog : public QDialog {
    Q_OBJECT
public:
    SendResultDialog(const std::vector<RecipientOutcome>& outcomes, const QString& message, QWidget* parent = nullptr);
};

}  // namespace korvessa::ui
