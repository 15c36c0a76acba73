// The mail browser plugin: Qt WebEngine with script, plugins and every
// request outside the mail itself turned off, so a mail can neither run code
// nor report that it was opened.
#include "ui/browser/MailBrowser.h"

#include <QBuffer>
#include <QObject>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace korvessa::ui {
namespace {

const QByteArray kMailScheme = QByteArrayLiteral("korvessa-mail");
const QString kProfileName = QStringLiteral("korvessa");

// Once, before the engine's first profile: the shared GL context the engine
// draws with (the program does not make one at start, so that a run without
// HTML never loads the GL driver), and the scheme mail HTML is served under.
void prepareEngine() {
    static const bool prepared = [] {
        QtWebEngineQuick::initialize();
        QWebEngineUrlScheme scheme(kMailScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    Q_UNUSED(prepared);
}

// Serves the HTML text from memory: a data URL would cap the size at 2 MB.
class MailSchemeHandler : public QWebEngineUrlSchemeHandler {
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
class RemoteBlocker : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        info.block(scheme != QString::fromLatin1(kMailScheme) && scheme != QStringLiteral("data"));
    }
};

class WebEngineBrowser : public MailBrowser {
public:
    explicit WebEngineBrowser(const QString& dataFolder)
        : handler_(html_), profile_(std::make_unique<QWebEngineProfile>(kProfileName)) {
        profile_->setPersistentStoragePath(dataFolder + QStringLiteral("/EBWebView"));
        profile_->setCachePath(dataFolder + QStringLiteral("/EBWebView/Cache"));
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile_->installUrlSchemeHandler(kMailScheme, &handler_);
        profile_->setUrlRequestInterceptor(&blocker_);
        QWebEngineSettings* settings = profile_->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        view_ = std::make_unique<QWebEngineView>();
        view_->setPage(new QWebEnginePage(profile_.get(), view_.get()));
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(view_.get(), &QWebEngineView::loadFinished, view_.get(), [this](bool ok) {
            // A new document starts at 100 %; the factor of this read applies.
            view_->setZoomFactor(zoom_);
            if (finished_) finished_(ok);
        });
    }
    QWidget* widget() override { return view_.get(); }
    double zoomFactor() const override { return view_->zoomFactor(); }
    void setZoomFactor(double factor) override {
        zoom_ = factor;
        view_->setZoomFactor(factor);
    }
    void showHtml(const QByteArray& html) override {
        html_ = html;
        view_->load(QUrl(QString::fromLatin1(kMailScheme) + QStringLiteral(":message")));
    }
    void setLoadFinished(std::function<void(bool)> finished) override { finished_ = std::move(finished); }

private:
    QByteArray html_;
    MailSchemeHandler handler_;
    RemoteBlocker blocker_;
    std::unique_ptr<QWebEngineProfile> profile_;
    // The page goes with the view, which must go before its profile.
    std::unique_ptr<QWebEngineView> view_;
    std::function<void(bool)> finished_;
    double zoom_ = 1.0;
};

}  // namespace

class WebEngineBrowserPlugin : public QObject, public MailBrowserFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KorvessaMailBrowserFactory_iid)
    Q_INTERFACES(korvessa::ui::MailBrowserFactory)
public:
    std::unique_ptr<MailBrowser> create(const QString& dataFolder) override {
        prepareEngine();
        return std::make_unique<WebEngineBrowser>(dataFolder);
    }
};

}  // namespace korvessa::ui

#include "WebEngineBrowser.moc"
