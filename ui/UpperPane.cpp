/*
 * Builds the upper pane as a vertical stack: a drop label, a read-only body text view, and two
 * placeholder headings that the file lists and the sender panel later replace. setViewState
 * decides which parts show. A drag that offers message data or local files switches the pane to
 * its drop look until the drag leaves or drops. takeDrop sends folder-like paths out through
 * foldersDropped, and otherwise sends each file, or the message data, out through dropped as a
 * named item with an open stream.
 */
#include "ui/UpperPane.h"

#include "mailread/MailCollection.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace korvessa::ui {
namespace {

const QString kMessageMime = QStringLiteral("message/rfc822");
// Message data carries no name of its own; the extension routes it to the
// mail reader.
const QString kDroppedMessageName = QStringLiteral("dropped-message.eml");

QWidget* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

UpperPane::UpperPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UpperPane"));
    setAcceptDrops(true);
    // Needed so the background role set during a drag is painted.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    dropLabel_ = new QLabel(QStringLiteral("ここにメッセージ(ファイル)をドロップしてください"));
    dropLabel_->setAlignment(Qt::AlignCenter);
    dropLabel_->hide();
    bodyView_ = new QTextEdit;
    bodyView_->setObjectName(QStringLiteral("TextBodyView"));
    bodyView_->setReadOnly(true);
    bodyView_->setAcceptRichText(false);
    bodyView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Drops on the text go to the pane, not into the text.
    bodyView_->setAcceptDrops(false);
    fileLists_ = heading(QStringLiteral("DB File処理"));
    senderPanel_ = heading(QStringLiteral("Mail 送信"));
    fileLists_->hide();
    senderPanel_->hide();
    for (QWidget* w : {static_cast<QWidget*>(dropLabel_), static_cast<QWidget*>(bodyView_), fileLists_, senderPanel_})
        layout->addWidget(w);
}

void UpperPane::setFileLists(QWidget* lists) {
    // The new lists take over the shown or hidden state the placeholder had.
    lists->setVisible(!fileLists_->isHidden());
    // replaceWidget hands back the layout item that held the old widget; the item is deleted here
    // and the old widget on the next line.
    delete layout()->replaceWidget(fileLists_, lists);
    delete fileLists_;
    fileLists_ = lists;
}

void UpperPane::setSenderPanel(QWidget* panel) {
    delete layout()->replaceWidget(senderPanel_, panel);
    delete senderPanel_;
    senderPanel_ = panel;
    // The sender panel stays hidden until setViewState shows it.
    senderPanel_->hide();
}

void UpperPane::setViewState(bool bodyVisible, bool fileListsVisible, bool senderPanelVisible, bool dropsAccepted) {
    bodyVisible_ = bodyVisible;
    bodyView_->setVisible(bodyVisible);
    // The file lists and the sender panel only show while the body view is hidden.
    fileLists_->setVisible(fileListsVisible && !bodyVisible);
    senderPanel_->setVisible(senderPanelVisible && !bodyVisible);
    setAcceptDrops(dropsAccepted);
}

bool UpperPane::acceptsDrag(const QMimeData* offered) {
    if (offered->hasFormat(kMessageMime)) return true;
    if (!offered->hasUrls()) return false;
    for (const QUrl& url : offered->urls())
        if (url.isLocalFile()) return true;
    return false;
}

void UpperPane::showDragLook(bool dragging) {
    // The body view is hidden for a drag, and shown again after it, only when it was meant to be
    // visible.
    if (bodyVisible_) bodyView_->setVisible(!dragging);
    dropLabel_->setVisible(dragging);
    setBackgroundRole(dragging ? QPalette::ToolTipBase : QPalette::Button);
}

void UpperPane::dragEnterEvent(QDragEnterEvent* event) {
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    showDragLook(true);
}

void UpperPane::dragLeaveEvent(QDragLeaveEvent* event) {
    showDragLook(false);
    event->accept();
}

void UpperPane::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    takeDrop(event->mimeData());
    showDragLook(false);
}

void UpperPane::takeDrop(const QMimeData* offered) {
    // streams owns every device opened here, and items only point into them.
    std::vector<std::unique_ptr<QIODevice>> streams;
    QVector<DroppedItem> items;
    if (offered->hasFormat(kMessageMime)) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(offered->data(kMessageMime));
        buffer->open(QIODevice::ReadOnly);
        // The raw pointer is taken before ownership moves into streams; it still names the same
        // buffer.
        items.push_back({kDroppedMessageName, buffer.get(), buffer->size()});
        streams.push_back(std::move(buffer));
    } else {
        QStringList paths;
        bool collection = false;
        for (const QUrl& url : offered->urls()) {
            if (!url.isLocalFile()) continue;
            paths << url.toLocalFile();
            // One folder or mbox file among the paths sends all of them, plain files included, to
            // foldersDropped and nothing to dropped.
            collection = collection || holdsManyMessages(paths.last());
        }
        if (collection) {
            Q_EMIT foldersDropped(paths);
            return;
        }
        for (const QUrl& url : offered->urls()) {
            if (!url.isLocalFile()) continue;
            auto file = std::make_unique<QFile>(url.toLocalFile());
            const QString name = QFileInfo(file->fileName()).fileName();
            if (!file->open(QIODevice::ReadOnly)) {
                // A file that cannot be opened is still reported by name, with no stream and size
                // 0.
                items.push_back({name, nullptr, 0});
                continue;
            }
            items.push_back({name, file.get(), file->size()});
            streams.push_back(std::move(file));
        }
    }
    Q_EMIT dropped(items);
}

}  // namespace korvessa::ui
