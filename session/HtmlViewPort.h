#pragma once
// The HTML view as reading uses it: a browser component that is created on
// demand with its own data folder, shows an HTML text held in memory, has a
// zoom factor and is closed by every clear of the message view.
#include <QString>

namespace korvessa {

class HtmlViewPort {
public:
    virtual ~HtmlViewPort() = default;
    virtual bool isCreated() const = 0;
    // Starts creating the browser with its data under `dataFolder`.
    virtual void startCreation(const QString& dataFolder) = 0;
    // Polled until true after `startCreation`.
    virtual bool creationComplete() const = 0;
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;
    virtual void navigateToString(const QString& html) = 0;
    virtual void closeBrowser() = 0;
};

}  // namespace korvessa
