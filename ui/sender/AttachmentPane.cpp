/*
 * Shows the attachment list as icons and edits it through SendAttachments. Adding by dialog,
 * removing the selection or dropping files changes attachments_ and then calls refresh(), which
 * rebuilds every icon from attachments_.items(). The chosen folder is written back into the shared
 * LData_Path string, so the next dialog opens there. The header buttons are shown or hidden by the
 * panel's width.
 */
#include "ui/sender/AttachmentPane.h"

#include "app/UserDialogs.h"
#include "mailread/FileAssociationDetails.h"
#include "sender/SenderLayout.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace korvessa::ui {
namespace {

// File-type filters offered by the open dialog; the last one lets any file through.
const QStringList kAttachmentFilters{QStringLiteral("pdfファイル (*.pdf)"), QStringLiteral("Excelファイル (*.xlsx)"),
                                     QStringLiteral("Wordファイル (*.docx)"), QStringLiteral("テキストファイル(*.txt)"),
                                     QStringLiteral("全てのファイル(*.*)")};
// Item data roles: the first stored path and the content type of each attachment.
constexpr int kPathRole = Qt::UserRole;
constexpr int kContentTypeRole = Qt::UserRole + 1;

}  // namespace

// Nothing calls refresh() here, so the icon list stays empty until the owner calls refresh().
// Drops are enabled separately through setDropsEnabled.
AttachmentPane::AttachmentPane(SendAttachments& attachments, QString& LData_Path, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), attachments_(attachments), lDataPath_(LData_Path), dialogs_(dialogs) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("【添付リスト】")));
    header->addStretch(1);
    add_ = new QPushButton(QStringLiteral("添付読込"));
    remove_ = new QPushButton(QStringLiteral("Del"));
    header->addWidget(add_);
    header->addWidget(remove_);
    layout->addLayout(header);
    icons_ = new QListWidget;
    icons_->setObjectName(QStringLiteral("attachmentIcons"));
    icons_->setViewMode(QListView::IconMode);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setMovement(QListView::Static);
    // Extended selection lets several attachments be removed in one click of "Del".
    icons_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    icons_->setWordWrap(true);
    layout->addWidget(icons_, 1);
    connect(add_, &QPushButton::clicked, this, &AttachmentPane::addByDialog);
    connect(remove_, &QPushButton::clicked, this, &AttachmentPane::removeSelected);
}

// Uses two passes. Every file name is registered first so the icons and descriptions come from one
// GetFileIconsAndDescriptions call. Then the images are matched to items by index k. value(k)
// yields an empty icon if fewer images came back.
void AttachmentPane::refresh() {
    icons_->clear();
    TFileAssociationDetails details(logicalDpiX());
    const QVector<SendAttachmentItem> items = attachments_.items();
    for (const SendAttachmentItem& item : items) details.AddFile(item.fileName);
    details.GetFileIconsAndDescriptions();
    icons_->setIconSize(QSize(details.iconSize(), details.iconSize()));
    for (int k = 0; k < items.size(); ++k) {
        auto* entry = new QListWidgetItem(details.images().value(k), items[k].fileName, icons_);
        entry->setData(kContentTypeRole, items[k].contentType);
        // value(0) gives an empty string when an item has no paths.
        entry->setData(kPathRole, items[k].paths.value(0));
        entry->setToolTip(items[k].paths.value(0));
    }
}

// A cancelled dialog returns no files and leaves lDataPath_ and the list as they were. Otherwise
// the chosen folder is stored back first, and only the first chosen file is added.
void AttachmentPane::addByDialog() {
    FileDialogRequest request;
    request.folder = lDataPath_;
    request.filters = kAttachmentFilters;
    const FileChoice choice = dialogs_.chooseFilesToOpen(request);
    if (choice.files.isEmpty()) return;
    lDataPath_ = choice.folder();
    attachments_.add(choice.files.first());
    refresh();
}

void AttachmentPane::removeSelected() {
    QStringList names;
    // Selected items are collected by their displayed file name, which is what
    // SendAttachments::remove is given.
    for (const QListWidgetItem* item : icons_->selectedItems()) names.append(item->text());
    if (names.isEmpty()) return;
    // The button is disabled while removal and the rebuild run.
    remove_->setEnabled(false);
    attachments_.remove(names);
    refresh();
    remove_->setEnabled(true);
}

void AttachmentPane::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts any drag that carries URLs; URLs that are not local files are filtered out on drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void AttachmentPane::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Remote URLs are skipped silently; a drop with none local still refreshes an unchanged list.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    addFiles(paths);
    event->acceptProposedAction();
}

// Adds every path in the given order, then rebuilds the icons once at the end.
void AttachmentPane::addFiles(const QStringList& paths) {
    for (const QString& path : paths) attachments_.add(path);
    refresh();
}

void AttachmentPane::resizeEvent(QResizeEvent* event) {
    // Scale is logical DPI over 96, as elsewhere in the sender views.
    const AttachmentHeaderShown shown = attachmentCommandsShown(event->size().width(), logicalDpiX() / 96.0);
    add_->setVisible(shown.add);
    remove_->setVisible(shown.remove);
    QWidget::resizeEvent(event);
}

}  // namespace korvessa::ui
