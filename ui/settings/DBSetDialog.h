#pragma once
// TDBSetFrm ("DB設定"): the host and archive file, the service registration
// and the reconnect, bound to the core's TDBSetFrm.
#include "archive/DatabaseSettings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvessa::ui {

class DBSetDialog : public QDialog {
    Q_OBJECT
public:
    DBSetDialog(TDBSetFrm& form, UserDialogs& dialogs, int StyleNum, QWidget* parent);

    QLineEdit* hostField() const { return host_; }
    QLineEdit* pathField() const { return path_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showStatus(const ServiceStatus& status);
    void showFields();
    void takeFields();

    TDBSetFrm& form_;
    UserDialogs& dialogs_;
    QLabel* status_ = nullptr;
    QPushButton* register_ = nullptr;
    QLineEdit* host_ = nullptr;
    QLineEdit* path_ = nullptr;
};

}  // namespace korvessa::ui
