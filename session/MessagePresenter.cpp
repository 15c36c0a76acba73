#include "session/MessagePresenter.h"

#include "app/Delay.h"
#include "app/ParameterTable.h"
#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "app/UserDialogs.h"
#include "mailread/FileAssociationDetails.h"
#include "mailread/MessageParts.h"
#include "mailread/PgpArmour.h"
#include "mailread/OutlookRecordReader.h"
#include "mailread/RecordReader.h"
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "mailread/TnefExtraction.h"
#include "session/HtmlViewPort.h"
#include "session/MainWindowViews.h"
#include "session/MessageView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvessa {
namespace {

const QString kOutlookPgpPrompt =
    QStringLiteral("Gpgキーのパスワードを入力してください\r\nその後[OK]をクリックし、このダイアログを閉じてください");

bool isAscAttachment(const OutlookAttachment& attachment) {
    const quint32 extensionTag = (quint32(mapi::kAttachExtension) << 16) | mapi::kTypeUnicode;
    return attachment.GetProperty(extensionTag).toLower() == QLatin1String(".asc");
}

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

bool MessagePresenter::ReadMsgFile(const QString& path) {
    // The item is opened from a copy beside the file, "tmp_" + its name, as
    // it always was; the work folder takes both when it goes.
    const QFileInfo file(path);
    const QString mwk_MessageFile = file.dir().filePath(QStringLiteral("tmp_") + file.fileName());
    QFile::remove(mwk_MessageFile);
    QFile::copy(path, mwk_MessageFile);
    ClearMessageView();
    readZoomSetting();
    view_.record.mDatType = MDatType::None;
    view_.readAborted = false;
    pgpFound_ = false;
    reader_.clear();
    LMItem_.reset();
    try {
        LMItem_ = LNamespace_.OpenSharedItem(mwk_MessageFile);
        showOutlookItem(*LMItem_);
    } catch (const MsgError& e) {
        view_.notifyChanged();
        dialogs_.showMessage(e.text());
        return false;
    }
    finishRead();
    return true;
}

void MessagePresenter::showOutlookItem(const OutlookItem& item) {
    view_.rawSource = item.GetProperty((quint32(mapi::kTransportMessageHeaders) << 16) | mapi::kTypeUnicode);
    const OutlookContent content = readOutlookContent(item);
    view_.record = readOutlookRecord(item, parameters_.mailAccounts());
    view_.record.MailBody = content.body;
    view_.record.mDatType = content.type;
    view_.notifyChanged();
    if (item.AttachmentsCount() == 0) {
        if (window_.activePage() != Page::Html) window_.setActivePage(Page::Html);
        window_.setTabVisible(Page::Html, true);
        if (!content.html.isEmpty()) showHtml(content.html);
        return;
    }
    listOutlookAttachments(item);
    if (content.encrypted) showOutlookEncryptedBody(item);
}

void MessagePresenter::listOutlookAttachments(const OutlookItem& item) {
    TFileAssociationDetails details(dpi_);
    window_.setActivePage(Page::FirstAttachments);
    AttachmentList& list = view_.firstList;
    for (int i = 1; i <= item.AttachmentsCount(); ++i) {
        const OutlookAttachment& attachment = item.AttachmentsItem(i);
        const QString caption = attachment.text();
        if (caption.isEmpty() || isAscAttachment(attachment)) continue;
        const QString suffix = QFileInfo(caption).suffix();
        details.AddExtension(suffix.isEmpty() ? QStringLiteral(".dat") : u'.' + suffix);
        window_.commands().setEnabled(Command::OpenWithA1, true);
        window_.commands().setEnabled(Command::OpenWith, true);
        window_.setTabVisible(Page::FirstAttachments, true);
        list.items.push_back({caption, static_cast<int>(list.items.size())});
    }
    details.GetFileIconsAndDescriptions();
    list.images = details.images();
    list.iconSize = details.iconSize();
    view_.notifyChanged();
}

// An encrypted item was once read again and again until an Outlook add-in
// had decrypted it, which never ended without one. It is read once: the
// ".asc" attachment goes to GnuPG when decryption is at hand; otherwise the
// encrypted body stays and the user is told once.
void MessagePresenter::showOutlookEncryptedBody(const OutlookItem& item) {
    pgpFound_ = true;
    if (!pgp_) {
        dialogs_.showMessage(kOutlookPgpPrompt);
        return;
    }
    for (int i = 1; i <= item.AttachmentsCount(); ++i) {
        const OutlookAttachment& attachment = item.AttachmentsItem(i);
        if (!isAscAttachment(attachment)) continue;
        const QString saved = saveAttachmentInto(attachment, folders_.workFolder());
        const std::optional<QString> plain =
            pgp_->decrypt(splitLines(decodeDetected(readFileBytes(saved).value_or(QByteArray()))), view_);
        if (!plain) return;
        view_.record.MailBody = *plain;
        view_.notifyChanged();
        return;
    }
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
    Delay(100);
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
