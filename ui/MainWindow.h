#pragma once
// TFrmKorvessa: the main window. It binds the core's state to widgets and
// runs the start-up and close steps; the work itself lives in the core.
#include "app/AppSession.h"
#include "ui/QtUserDialogs.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QSplitter;
class QTextEdit;

namespace korvessa::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const AppFolders& folders);

    AppSession& session() { return session_; }
    UserDialogs& dialogs() { return dialogs_; }
    // A second start asked for the window: restore it when minimised, else
    // bring it to the front.
    void bringToFront();
    // True when the start-up refused to run; the program then ends without
    // writing its settings.
    bool startRefused() const { return startRefused_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void applySettings();
    void storeSettings();

    AppSession session_;
    QtUserDialogs dialogs_;
    bool startRefused_ = false;

    QLabel* dropLabel_ = nullptr;
    QTextEdit* bodyView_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* statusPanels_[3] = {};
};

// The compatibility-layer setting recorded for this program; Linux has none.
QString GetAppCompatLayers();

}  // namespace korvessa::ui
