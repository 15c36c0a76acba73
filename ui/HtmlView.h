#pragma once
// The "HTML" page: a browser created on the first HTML body, with its data in
// the program's data folder, closed by every clear. Mail HTML never runs
// script and never loads anything from the network, so a mail can neither
// run code nor report that it was opened.
#include "session/HtmlViewPort.h"

#include <QByteArray>
#include <QWidget>
#include <memory>

class QWebEngineProfile;
class QWebEngineView;

namespace korvessa::ui {

// The scheme mail HTML is served under; registered before the application
// object exists, as the browser engine requires.
void registerMailScheme();

class HtmlView : public QWidget, public HtmlViewPort {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);
    ~HtmlView() override;

    bool isCreated() const override { return view_ != nullptr; }
    void startCreation(const QString& dataFolder) override;
    bool creationComplete() const override { return view_ != nullptr; }
    double zoomFactor() const override;
    void setZoomFactor(double factor) override;
    void navigateToString(const QString& html) override;
    void closeBrowser() override;

    QWebEngineView* browser() const { return view_; }

Q_SIGNALS:
    // The browser finished showing the last HTML text.
    void loadFinished(bool ok);

private:
    class MailSchemeHandler;
    class RemoteBlocker;

    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
    std::unique_ptr<MailSchemeHandler> handler_;
    std::unique_ptr<RemoteBlocker> blocker_;
    QByteArray html_;
    double zoom_ = 1.0;
};

}  // namespace korvessa::ui
