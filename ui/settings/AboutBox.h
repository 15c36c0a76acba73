#pragma once
// TAboutBox ("製品バージョン"): the version, the system, the maker's links and
// the switch between individual and shared configuration.
#include "app/ConfigurationSwitch.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace korvessa::ui {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // `restart` runs after a switch that needs the program started again
    // (the message has been shown by then).
    AboutBox(AppFolders& folders, bool& common_ConfigFlg, UserDialogs& dialogs, int StyleNum,
             std::function<void()> restart, QWidget* parent);

    QPushButton* switchButton() const { return switchButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMode();
    void setLabelColour(QLabel* label, const QColor& colour);

    ConfigurationSwitch switch_;
    std::function<void()> restart_;
    bool dark_;
    QLabel* webLabel_ = nullptr;
    QLabel* makerLabel_ = nullptr;
    QPushButton* switchButton_ = nullptr;
};

}  // namespace korvessa::ui
