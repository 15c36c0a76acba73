#pragma once
// The browser component behind the "HTML" page, as the window uses it. The
// browser engine is large: it lives in a plugin of its own that is loaded
// when the first HTML body is shown, so that a start without HTML neither
// loads it nor pays for its memory.
#include <QByteArray>
#include <QString>
#include <QtPlugin>
#include <functional>
#include <memory>

class QWidget;

namespace korvessa::ui {

class MailBrowser {
public:
    virtual ~MailBrowser() = default;
    // The browser's widget, owned by this object.
    virtual QWidget* widget() = 0;
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;
    // Shows an HTML text (UTF-8) that never runs script nor loads anything
    // from the network.
    virtual void showHtml(const QByteArray& html) = 0;
    // Called when the browser finished showing the last text.
    virtual void setLoadFinished(std::function<void(bool ok)> finished) = 0;
};

class MailBrowserFactory {
public:
    virtual ~MailBrowserFactory() = default;
    // A new browser with its data under `dataFolder`.
    virtual std::unique_ptr<MailBrowser> create(const QString& dataFolder) = 0;
};

}  // namespace korvessa::ui

#define KorvessaMailBrowserFactory_iid "org.korvessa.MailBrowserFactory/1"
Q_DECLARE_INTERFACE(korvessa::ui::MailBrowserFactory, KorvessaMailBrowserFactory_iid)
