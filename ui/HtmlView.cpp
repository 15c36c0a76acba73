/*
 * Hosts a mail browser, made by a plugin factory, in a margin-free layout. startCreation gets the
 * factory, creates one browser, forwards its load result and applies the stored zoom. If the
 * plugin cannot be loaded, a label with the loader's error takes the browser's place. zoom_ keeps
 * the zoom set before the browser exists, so it is applied at creation.
 */
#include "ui/HtmlView.h"

#include "ui/browser/MailBrowser.h"

#include <QLabel>
#include <QPluginLoader>
#include <QVBoxLayout>

namespace korvessa::ui {
namespace {

// Found beside the program (the application's folder is among the library
// paths); the loader keeps it loaded for the rest of the run.
MailBrowserFactory* browserFactory(QString* error) {
    // A single static loader serves the whole run, and every call asks it for the instance.
    static QPluginLoader loader(QStringLiteral("korvessa_mailbrowser"));
    auto* factory = qobject_cast<MailBrowserFactory*>(loader.instance());
    if (!factory) *error = loader.errorString();
    return factory;
}

}  // namespace

HtmlView::HtmlView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

HtmlView::~HtmlView() {
    closeBrowser();
}

void HtmlView::startCreation(const QString& dataFolder) {
    // A browser that already exists stays; a new one comes only after closeBrowser.
    if (browser_) return;
    QString error;
    MailBrowserFactory* factory = browserFactory(&error);
    if (!factory) {
        // The label is made once and reused with new text on a later failure.
        if (!failure_) {
            failure_ = new QLabel(this);
            failure_->setWordWrap(true);
            layout()->addWidget(failure_);
        }
        failure_->setText(QStringLiteral("HTML表示コンポーネントを読み込めません。\n") + error);
        return;
    }
    // The failure label goes as soon as a factory is found; deleting null is harmless.
    delete failure_;
    failure_ = nullptr;
    browser_ = factory->create(dataFolder);
    browser_->setLoadFinished([this](bool ok) { Q_EMIT loadFinished(ok); });
    browser_->setZoomFactor(zoom_);
    layout()->addWidget(browser_->widget());
}

QWidget* HtmlView::browser() const {
    return browser_ ? browser_->widget() : nullptr;
}

double HtmlView::zoomFactor() const {
    // Without a browser, this reports the zoom that will be applied at creation.
    return browser_ ? browser_->zoomFactor() : zoom_;
}

void HtmlView::setZoomFactor(double factor) {
    zoom_ = factor;
    if (browser_) browser_->setZoomFactor(factor);
}

void HtmlView::navigateToString(const QString& html) {
    if (browser_) browser_->showHtml(html.toUtf8());
}

void HtmlView::closeBrowser() {
    // After the reset, isCreated is false and the next startCreation makes a new browser.
    browser_.reset();
}

}  // namespace korvessa::ui
