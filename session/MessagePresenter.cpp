#include "session/MessagePresenter.h"

#include "app/Delay.h"
#include "app/ParameterTable.h"
#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "app/UserDialogs.h"
#include "mailread/FileAssociationDetails.h"
#include "mailread/MessageParts.h"
#include "mailread/PgpArmour.h"
#include "mailread/RecordReader.h"
#include "mailread/TnefExtraction.h"
#include "session/HtmlViewPort.h"
#include "session/MainWindowViews.h"
#include "session/MessageView.h"

#include <QFileInfo>

namespace korvessa {
namespace {

const QString kZoomKey = QStringLiteral("ZOOM");
const QString kDefaultZoom = QStringLiteral("70");

}  // namespace

MessagePresenter::MessagePresenter(MessageView& view, MainWindowViews& window, HtmlViewPort& html,
                                   ParameterTable& parameters, AppFolders folders, UserDialogs& dialogs, int dpi)
    : view_(view), window_(window), html_(html), parameters_(parameters), folders_(std::move(folders)),
      dialogs_(dialogs), dpi_(dpi) {}

void MessagePresenter::ClearMessageView() {
    const BibliographicRecord empty;
    view_.record = empty;
    view_.rawSource.clear();
    view_.bodySource.clear();
    CommandRegistry& commands = window_.commands();
    commands.setEnabled(Command::Zoom_IncMgn, false);
    commands.setEnabled(Command::Zoom_DecMgn, false);
    if (html_.isCreated()) html_.closeBrowser();
    view_.firstList = AttachmentList{};
    view_.secondList = AttachmentList{};
    window_.setTabVisible(Page::FirstAttachments, false);
    window_.setTabVisible(Page::SecondAttachments, false);
    window_.setTabVisible(Page::Html, false);
    commands.setEnabled(Command::MessageSave, false);
    view_.TnefFlg = false;
    view_.notifyChanged();
}

void MessagePresenter::readZoomSetting() {
    QString value = parameters_.value(kZoomKey);
    if (value.isEmpty() || value == kDummyData) {
        value = kDefaultZoom;
        parameters_.setValue(kZoomKey, value);
    }
    bool ok = false;
    const double percent = value.trimmed().toDouble(&ok);
    // A value that is no number would leave HTML unreadable; the default
    // serves instead, and the stored text stays for the user to correct.
    zoom_ = (ok && percent > 0) ? percent / 100.0 : kDefaultZoom.toDouble() / 100.0;
}

void MessagePresenter::ReadEmlFile(const QString& path) {
    ClearMessageView();
    view_.record.mDatType = MDatType::None;
    view_.readAborted = false;
    pgpFound_ = false;
    readZoomSetting();

    reader_.loadFile(path);
    const QByteArray raw = readFileBytes(path).value_or(QByteArray());
    view_.rawSource = decodeUtf8(raw);
    const QStringList rawLines = splitLines(view_.rawSource);
    view_.bodySource = rawLines.mid(reader_.headerCount()).join(u'\n');

    const BibliographicRecord fields = readRecordFields(reader_, parameters_.mailAccounts());
    view_.record = fields;
    view_.record.MailBody.clear();
    view_.record.mDatType = MDatType::None;
    view_.notifyChanged();

    showParts();
}

void MessagePresenter::showParts() {
    if (hasMimeParts(reader_)) {
        TFileAssociationDetails details(dpi_);
        QVector<MessagePart> parts = messageParts(reader_);
        for (MessagePart& part : parts) {
            if (part.leaf.isAttachment) {
                if (!showAttachment(part, details)) return;
            } else if (part.leaf.contentType.contains(QStringLiteral("text/html"), Qt::CaseInsensitive)) {
                view_.record.mDatType = MDatType::Html;
                showHtml(partText(part.object));
            } else if (part.leaf.contentType.contains(QStringLiteral("text/plain"), Qt::CaseInsensitive)) {
                view_.record.mDatType = MDatType::PlainText;
                if (!showPlainText(asBodyLines(partText(part.object)))) return;
            }
        }
    } else {
        view_.record.mDatType = MDatType::PlainText;
        const QString contentType = singlePartContentType(reader_);
        const QString body = asBodyLines(singlePartBodyText(reader_));
        // A single-part mail carries its armour in the body, so the body is
        // searched as well as the header section.
        if (containsPgpBlock(headerSectionText(reader_)) || containsPgpBlock(body)) {
            if (!showPlainText(body)) return;
        } else {
            if (contentType.contains(QStringLiteral("text/plain"), Qt::CaseInsensitive)) {
                view_.record.MailBody = body;
                view_.notifyChanged();
            }
            if (contentType.contains(QStringLiteral("text/html"), Qt::CaseInsensitive)) {
                view_.record.mDatType = MDatType::Html;
                showHtml(body);
            }
        }
    }
    finishRead();
}

bool MessagePresenter::showAttachment(MessagePart& part, TFileAssociationDetails& details) {
    CommandRegistry& commands = window_.commands();
    window_.setActivePage(Page::FirstAttachments);
    QString& name = part.leaf.fileName;
    const QString suffix = QFileInfo(name).suffix();
    if (!suffix.isEmpty()) {
        details.AddExtension(u'.' + suffix);
        commands.setEnabled(Command::OpenWithA1, true);
        commands.setEnabled(Command::OpenWith, true);
    } else {
        if (name.isEmpty()) name = QStringLiteral("ver.dat");
        details.AddExtension(QStringLiteral(".dat"));
    }
    details.GetFileIconsAndDescriptions();
    AttachmentList& list = view_.firstList;
    list.images = details.images();
    list.iconSize = details.iconSize();
    view_.notifyChanged();
    // The window paints each item as it comes, without waiting a fixed time
    // per item: a mail with hundreds of attachments still shows at once.
    Delay(0);
    window_.setTabVisible(Page::FirstAttachments, true);
    list.items.push_back({name, static_cast<int>(list.items.size())});
    view_.notifyChanged();

    if (part.leaf.contentType.contains(QStringLiteral("application/ms-tnef"), Qt::CaseInsensitive)) {
        view_.TnefFlg = true;
        commands.execute(Command::DecryptTnefA1);
        if (view_.readAborted) return false;
    } else {
        view_.TnefFlg = false;
    }
    return true;
}

void MessagePresenter::DecryptTnefA1Execute() {
    QStringList captions;
    for (const AttachmentItem& item : view_.firstList.items) captions << item.caption;
    const TnefExtraction result = korvessa::DecryptTnefA1Execute(reader_, captions, folders_, dialogs_);
    TFileAssociationDetails details(dpi_);
    for (const QString& name : result.secondList)
        details.AddExtension(QFileInfo(name).suffix().isEmpty() ? QStringLiteral(".dat") : u'.' + QFileInfo(name).suffix());
    details.GetFileIconsAndDescriptions();
    AttachmentList& list = view_.secondList;
    list = AttachmentList{};
    list.images = details.images();
    list.iconSize = details.iconSize();
    for (qsizetype i = 0; i < result.secondList.size(); ++i)
        list.items.push_back({result.secondList[i], static_cast<int>(i)});
    view_.readAborted = result.failed;
    view_.notifyChanged();
    if (!list.items.isEmpty()) {
        window_.setTabVisible(Page::SecondAttachments, true);
        window_.setActivePage(Page::SecondAttachments);
    }
}

void MessagePresenter::showHtml(const QString& html) {
    if (window_.activePage() != Page::Html) window_.setActivePage(Page::Html);
    window_.setTabVisible(Page::Html, true);
    ensureHtmlViewCreated();
    window_.commands().setEnabled(Command::Zoom_IncMgn, true);
    window_.commands().setEnabled(Command::Zoom_DecMgn, true);
    html_.setZoomFactor(zoom_);
    html_.navigateToString(html);
}

bool MessagePresenter::showPlainText(const QString& text) {
    view_.JISFlg = false;
    window_.setActivePage(Page::Html);
    view_.record.MailBody.clear();
    if (!containsPgpBlock(text)) {
        view_.record.MailBody = text;
        view_.notifyChanged();
        return true;
    }
    pgpFound_ = true;
    std::optional<QString> plain = text;
    if (pgp_) plain = pgp_->decrypt(splitLines(text), view_);
    if (!plain) return false;
    view_.record.MailBody = *plain;
    view_.notifyChanged();
    return true;
}

void MessagePresenter::ensureHtmlViewCreated() {
    if (html_.isCreated()) return;
    Delay(100);
    html_.startCreation(folders_.htmlViewDataFolder());
    while (!html_.creationComplete()) Delay(100);
}

void MessagePresenter::finishRead() {
    if (pgpFound_) view_.record.mDatType = MDatType::Pgp;
    view_.notifyChanged();
    dialogs_.setStatusText(QStringLiteral("メッセージを表示しました"));
}

void MessagePresenter::zoomBy(double factor) {
    if (window_.activePage() != Page::Html) window_.setActivePage(Page::Html);
    html_.setZoomFactor(html_.zoomFactor() * factor);
}

void MessagePresenter::Zoom_IncMgnExecute() {
    zoomBy(1.1);
}

void MessagePresenter::Zoom_DecMgnExecute() {
    zoomBy(0.9);
}

}  // namespace korvessa
