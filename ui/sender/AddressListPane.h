#pragma once
// The sender's address list: the entry field with "追加", the checked list
// and its commands, bound to the headless AddressListCommands.
#include "sender/AddressList.h"
#include "sender/AddressListCommands.h"

#include <QWidget>
#include <array>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvessa {
struct AppFolders;
class UserDialogs;
}

namespace korvessa::ui {

class AddressListPane : public QWidget {
    Q_OBJECT
public:
    AddressListPane(AddressList& list, const QString& ownAddress, QString& LData_Path, const AppFolders& folders,
                    UserDialogs& dialogs, QWidget* parent = nullptr);

    // The list and the commands' states as the core holds them.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* button(const QString& caption, void (AddressListCommands::*command)());
    void applyRowWidth(int width);

    AddressList& list_;
    AddressListCommands commands_;
    QLineEdit* entry_;
    QPushButton* add_;
    QListWidget* view_;
    QPushButton* toggle_;
    QPushButton* edit_;
    // "Del", "Up", "Down", "読込", "保存", "クリア": the row's width decides which show.
    std::array<QPushButton*, 6> rowCommands_{};
    QWidget* row_;
    bool filling_ = false;
};

}  // namespace korvessa::ui
