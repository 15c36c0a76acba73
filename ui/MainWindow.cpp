#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

namespace korvessa::ui {

inline const QString kApplicationTitle = QStringLiteral("Korvessa管理");

QString GetAppCompatLayers() {
    return {};
}

MainWindow::MainWindow(const AppFolders& folders)
    : session_(folders), dialogs_(this, [this](const QString& text) { statusPanels_[2]->setText(text); }) {
    setWindowTitle(kApplicationTitle);
    buildWidgets();

    const QString layers = GetAppCompatLayers();
    if (!layers.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("互換モード") + layers + QStringLiteral("で起動されています\r\n") +
                             QStringLiteral("互換モードを解除して実行してください"));
        startRefused_ = true;
        QThread::msleep(250);
        return;
    }

    session_.load();
    applySettings();
}

void MainWindow::buildWidgets() {
    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    dropLabel_ = new QLabel(QStringLiteral("ここにメッセージ(ファイル)をドロップしてください"));
    dropLabel_->setAlignment(Qt::AlignCenter);
    bodyView_ = new QTextEdit;
    bodyView_->setReadOnly(true);
    upperLayout->addWidget(dropLabel_);
    upperLayout->addWidget(bodyView_);

    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->addWidget(upper);
    splitter_->addWidget(new QTabWidget);
    setCentralWidget(splitter_);

    for (QLabel*& panel : statusPanels_) {
        panel = new QLabel;
        statusBar()->addWidget(panel, panel == statusPanels_[2] ? 1 : 0);
    }
}

void MainWindow::applySettings() {
    const Settings& s = session_.settings;
    QRect desktop(0, 0, 1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) desktop = screen->availableVirtualGeometry();
    const int left = Settings::keepOnDesktopHorizontally(s.Left, s.Width, desktop.left(), desktop.width());
    setGeometry(left, s.Top, s.Width, s.Height);
    splitter_->setSizes({s.Panel1Height, std::max(1, s.Height - s.Panel1Height)});
}

void MainWindow::storeSettings() {
    Settings& s = session_.settings;
    const QRect frame = geometry();
    s.Left = frame.left();
    s.Top = frame.top();
    s.Width = frame.width();
    s.Height = frame.height();
    s.Panel1Height = std::max(10, splitter_->sizes().value(0));
}

void MainWindow::bringToFront() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (startRefused_) {
        event->accept();
        return;
    }
    session_.cleanUp(dialogs_, {});
    storeSettings();
    session_.save();
    event->accept();
}

}  // namespace korvessa::ui
