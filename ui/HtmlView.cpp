#include "ui/HtmlView.h"

#include <QBuffer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace korvessa::ui {
namespace {

const QByteArray kMailScheme = QByteArrayLiteral("korvessa-mail");
const QString kProfileName = QStringLiteral("korvessa");

}  // namespace

// Serves the HTML text from memory: a data URL would cap the size at 2 MB.
class HtmlView::MailSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    explicit MailSchemeHandler(const QByteArray& html) : html_(html) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        auto* body = new QBuffer(job);
        body->setData(html_);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
    }

private:
    const QByteArray& html_;
};

// Only the mail itself and inline data reach the page.
class HtmlView::RemoteBlocker : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        info.block(scheme != QString::fromLatin1(kMailScheme) && scheme != QStringLiteral("data"));
    }
};

void registerMailScheme() {
    QWebEngineUrlScheme scheme(kMailScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

HtmlView::HtmlView(QWidget* parent)
    : QWidget(parent), handler_(std::make_unique<MailSchemeHandler>(html_)),
      blocker_(std::make_unique<RemoteBlocker>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

HtmlView::~HtmlView() {
    closeBrowser();
}

void HtmlView::startCreation(const QString& dataFolder) {
    if (view_) return;
    profile_ = new QWebEngineProfile(kProfileName, this);
    profile_->setPersistentStoragePath(dataFolder + QStringLiteral("/EBWebView"));
    profile_->setCachePath(dataFolder + QStringLiteral("/EBWebView/Cache"));
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->installUrlSchemeHandler(kMailScheme, handler_.get());
    profile_->setUrlRequestInterceptor(blocker_.get());
    QWebEngineSettings* settings = profile_->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);

    view_ = new QWebEngineView(this);
    view_->setPage(new QWebEnginePage(profile_, view_));
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // A new document starts at 100 %; the factor of this read applies.
        view_->setZoomFactor(zoom_);
        Q_EMIT loadFinished(ok);
    });
    layout()->addWidget(view_);
}

double HtmlView::zoomFactor() const {
    return view_ ? view_->zoomFactor() : zoom_;
}

void HtmlView::setZoomFactor(double factor) {
    zoom_ = factor;
    if (view_) view_->setZoomFactor(factor);
}

void HtmlView::navigateToString(const QString& html) {
    if (!view_) return;
    html_ = html.toUtf8();
    view_->load(QUrl(QString::fromLatin1(kMailScheme) + QStringLiteral(":message")));
}

void HtmlView::closeBrowser() {
    if (!view_) return;
    // The page goes with the view, and must go before its profile.
    delete view_;
    view_ = nullptr;
    delete profile_;
    profile_ = nullptr;
    html_.clear();
}

}  // namespace korvessa::ui
