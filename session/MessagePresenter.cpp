/*
 * Reads a mail file into the MessageView and sets tab visibility, the active page and command
 * enablement through MainWindowViews. .eml files go through the record reader and the body choice;
 * .msg items go through the compound-file reader. Every read starts with ClearMessageView, so
 * nothing from the previous message mixes into the new one. For .eml files, body steps drive the
 * view in order; an attachment that is TNEF runs DecryptTnefA1 through the registry, which fills
 * the second list and can stop the remaining steps through readAborted. PGP blocks are decrypted
 * only when a pgp_ helper is set.
 */
#include "session/MessagePresenter.h"

#include "app/Delay.h"
#include "app/ParameterTable.h"
#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "app/UserDialogs.h"
#include "mailread/BodyChoice.h"
#include "session/AttachmentListFill.h"
#include "mailread/FileAssociationDetails.h"
#include "mailread/MessageParts.h"
#include "mailread/PgpArmour.h"
#include "mailread/OutlookRecordReader.h"
#include "mailread/ReadingTexts.h"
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
    // The property tag holds the property id in its upper 16 bits and the type in its lower 16.
    // The value is lowercased, so ".ASC" also counts.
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

// Resets every part of the view, then sends one notification at the end: record, sources, both
// lists, the three message tabs, the zoom and save commands, and TnefFlg.
void MessagePresenter::ClearMessageView() {
    const BibliographicRecord empty;
    view_.record = empty;
    view_.rawSource.clear();
    view_.bodySource.clear();
    CommandRegistry& commands = window_.commands();
    commands.setEnabled(Command::Zoom_IncMgn, false);
    commands.setEnabled(Command::Zoom_DecMgn, false);
    // The browser is closed only if it was ever created.
    if (html_.isCreated()) html_.closeBrowser();
    view_.firstList = AttachmentList{};
    // Nothing is behind the emptied list any more.
    LMItem_.reset();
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
    // Example: "70" gives 0.7. Empty or dummy text is replaced by "70" and stored; "abc" or "-5"
    // also give 0.7 but stay stored as they are.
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

bool MessagePresenter::ReadEmlFile(const QString& path) {
    ClearMessageView();
    view_.record.mDatType = MDatType::None;
    view_.readAborted = false;
    readZoomSetting();

    // An Outlook item under another extension would show as an empty record
    // that could even be registered. (A file of bare armour, no mail either,
    // is still read for the armour it holds.)
    if (QFile file(path); file.open(QIODevice::ReadOnly) && startsAsCompoundFile(file)) {
        dialogs_.showMessage(readingtext::NotAMailFile);
        return false;
    }
    // The reader loads the path itself, and the raw bytes are read separately for the raw source;
    // a file that cannot be read decodes as empty.
    reader_.loadFile(path);
    const QByteArray raw = readFileBytes(path).value_or(QByteArray());
    view_.rawSource = decodeUtf8(raw);
    view_.bodySource = rawBodyLines(reader_, view_.rawSource);

    const BibliographicRecord fields = readRecordFields(reader_, parameters_.mailAccounts());
    view_.record = fields;
    // The body is cleared because showParts chooses it. True is returned even when showParts stops
    // early.
    view_.record.MailBody.clear();
    view_.record.mDatType = MDatType::None;
    view_.notifyChanged();

    showParts();
    return true;
}

bool MessagePresenter::ReadMsgFile(const QString& path) {
    // The item is opened from a copy beside the file, "tmp_" + its name, as
    // it always was; the work folder takes both when it goes.
    const QFileInfo file(path);
    // Example: "in/a.msg" is copied to "in/tmp_a.msg". Any earlier copy is removed first, because
    // QFile::copy does not overwrite an existing file.
    const QString mwk_MessageFile = file.dir().filePath(QStringLiteral("tmp_") + file.fileName());
    QFile::remove(mwk_MessageFile);
    const bool copied = QFile::copy(path, mwk_MessageFile);
    // The view is cleared after the copy but before the check, so a failed copy still leaves an
    // empty view.
    ClearMessageView();
    if (!copied) {
        dialogs_.showMessage(readingtext::MailUnreadable);
        return false;
    }
    readZoomSetting();
    view_.record.mDatType = MDatType::None;
    view_.readAborted = false;
    // The record reader is emptied so no .eml state lingers behind an item.
    reader_.clear();
    try {
        // The item is kept in LMItem_ so it stays open behind the attachment list until the next
        // clear.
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
    // The raw source is the item's transport headers, not the file's bytes.
    view_.rawSource = item.GetProperty((quint32(mapi::kTransportMessageHeaders) << 16) | mapi::kTypeUnicode);
    const OutlookContent content = readOutlookContent(item);
    view_.record = readOutlookRecord(item, parameters_.mailAccounts());
    view_.record.MailBody = content.body;
    view_.record.mDatType = content.type;
    view_.notifyChanged();
    // Without attachments the HTML page is shown and made active, and HTML is loaded only when the
    // item has some. With attachments, no HTML page is shown here.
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
    // Attachment indexes start at 1. Nameless and .asc attachments get no list entry, and each
    // entry's index is its position in the list. Example: [a.pdf, sig.asc, b] gives a.pdf at 0 and
    // b at 1, with ".dat" used for b's icon.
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
    // Icons and descriptions are fetched once, after all extensions are added.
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
    // Without a helper the body stays encrypted and the user is prompted.
    if (!pgp_) {
        dialogs_.showMessage(kOutlookPgpPrompt);
        return;
    }
    for (int i = 1; i <= item.AttachmentsCount(); ++i) {
        const OutlookAttachment& attachment = item.AttachmentsItem(i);
        if (!isAscAttachment(attachment)) continue;
        // Only the first .asc attachment is used; the method returns after it whether or not
        // decryption worked.
        const QString saved = saveAttachmentInto(attachment, folders_.workFolder());
        // The encrypted part of the item, as a PGP/MIME mail's would be.
        const std::optional<QString> plain = pgp_->decrypt(
            PgpBlockSource::TextPart, splitLines(decodeDetected(readFileBytes(saved).value_or(QByteArray()))));
        // Nothing decrypted (the user has been told): the encrypted body stays.
        if (!plain || plain->isEmpty()) return;
        view_.record.MailBody = *plain;
        view_.notifyChanged();
        return;
    }
}

void MessagePresenter::showParts() {
    MailBodyChoice choice = chooseMailBody(reader_, view_.bodySource);
    TFileAssociationDetails details(dpi_);
    for (BodyStep& step : choice.steps) {
        // The record's type follows each step while it runs, and the choice's overall type is set
        // only after all steps finish. A step that fails returns early, which skips finishRead and
        // leaves the status text unchanged.
        view_.record.mDatType = step.kind;
        switch (step.action) {
            case BodyStep::Action::ListAttachment:
                if (!showAttachment(step.part, details)) return;
                break;
            case BodyStep::Action::ShowHtml: showHtml(step.text); break;
            case BodyStep::Action::ShowTextPart:
                if (!showPlainText(step.text, PgpBlockSource::TextPart)) return;
                break;
            case BodyStep::Action::ShowArmour:
                if (!showPlainText(step.text, PgpBlockSource::SinglePartMail)) return;
                break;
            case BodyStep::Action::ShowSingleBody:
                view_.record.MailBody = step.text;
                view_.notifyChanged();
                break;
        }
    }
    view_.record.mDatType = choice.kind;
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
        // A part with no suffix and no name is renamed "ver.dat" in place, so the part keeps the
        // new name.
        if (name.isEmpty()) name = QStringLiteral("ver.dat");
        details.AddExtension(QStringLiteral(".dat"));
    }
    // Icons are fetched again for each attachment from the extensions gathered so far.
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

    // A TNEF attachment runs DecryptTnefA1 at once through the registry; if that sets readAborted,
    // the remaining body steps stop.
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
    // The first list's captions are passed to the extraction, and its failure flag becomes
    // readAborted.
    const TnefExtraction result = extractTnefAttachments(reader_, captions, folders_, dialogs_);
    view_.secondList = attachmentListWithIcons(result.secondList, dpi_);
    const AttachmentList& list = view_.secondList;
    view_.readAborted = result.failed;
    view_.notifyChanged();
    // The second tab is shown and made active only when extraction produced items.
    if (!list.items.isEmpty()) {
        window_.setTabVisible(Page::SecondAttachments, true);
        window_.setActivePage(Page::SecondAttachments);
    }
}

void MessagePresenter::showHtml(const QString& html) {
    if (window_.activePage() != Page::Html) window_.setActivePage(Page::Html);
    window_.setTabVisible(Page::Html, true);
    // Must run before the zoom and navigation calls below, which need a created browser.
    ensureHtmlViewCreated();
    window_.commands().setEnabled(Command::Zoom_IncMgn, true);
    window_.commands().setEnabled(Command::Zoom_DecMgn, true);
    html_.setZoomFactor(zoom_);
    html_.navigateToString(html);
}

bool MessagePresenter::showPlainText(const QString& text, PgpBlockSource source) {
    // The armoured text itself is shown when no pgp_ helper is set; a failed decrypt returns false
    // with the body left empty, which stops showParts.
    view_.JISFlg = false;
    window_.setActivePage(Page::Html);
    view_.record.MailBody.clear();
    if (!containsPgpBlock(text)) {
        view_.record.MailBody = text;
        view_.notifyChanged();
        return true;
    }
    std::optional<QString> plain = text;
    if (pgp_) plain = pgp_->decrypt(source, splitLines(text));
    if (!plain) return false;
    view_.record.MailBody = *plain;
    view_.notifyChanged();
    return true;
}

void MessagePresenter::ensureHtmlViewCreated() {
    if (html_.isCreated()) return;
    // Blocks, polling with Delay, until creationComplete() reports the browser ready.
    Delay(100);
    html_.startCreation(folders_.htmlViewDataFolder());
    while (!html_.creationComplete()) Delay(100);
}

void MessagePresenter::finishRead() {
    view_.notifyChanged();
    dialogs_.setStatusText(QStringLiteral("メッセージを表示しました"));
}

void MessagePresenter::zoomBy(double factor) {
    if (window_.activePage() != Page::Html) window_.setActivePage(Page::Html);
    // The factor multiplies the browser's current zoom and does not change zoom_, so the next
    // message starts from the setting again. Example: 0.7 × 1.1 = 0.77, then × 0.9 = 0.693, not
    // 0.7.
    html_.setZoomFactor(html_.zoomFactor() * factor);
}

void MessagePresenter::Zoom_IncMgnExecute() {
    zoomBy(1.1);
}

void MessagePresenter::Zoom_DecMgnExecute() {
    zoomBy(0.9);
}

}  // namespace korvessa
