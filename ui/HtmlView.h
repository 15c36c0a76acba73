#pragma once
// The "HTML" page: a browser created on the first HTML body, with its data in
// the program's data folder, closed by every clear. The browser engine is
// loaded with the first browser (see MailBrowser.h).
#include "session/HtmlViewPort.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace korvessa::ui {
class MailBrowser;

class HtmlView : public QWidget, public HtmlViewPort {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);
    ~HtmlView() override;

    bool isCreated() const override { return browser_ != nullptr; }
    void startCreation(const QString& dataFolder) override;
    // Also true when the browser could not be made: nothing more will come.
    bool creationComplete() const override { return true; }
    double zoomFactor() const override;
    void setZoomFactor(double factor) override;
    void navigateToString(const QString& html) override;
    void closeBrowser() override;

    // The browser's widget while a browser exists.
    QWidget* browser() const;

Q_SIGNALS:
    // The browser finished showing the last HTML text.
    void loadFinished(bool ok);

private:
    std::unique_ptr<MailBrowser> browser_;
    // Says why there is no browser when the engine could not be loaded.
    QLabel* failure_ = nullptr;
    double zoom_ = 1.0;
};

}  // namespace korvessa::ui
