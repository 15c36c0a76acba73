#pragma once
// The upper pane: the drop area with its label, the read-only text body
// view, and the places of the file-processing lists and the sender panel.
// Dropped files (text/uri-list) and dropped message data (message/rfc822)
// both arrive as named items with a content stream; dropped folders and
// mbox files arrive as paths.
#include "session/MailImport.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QMimeData;
class QTextEdit;

namespace korvessa::ui {

class UpperPane : public QWidget {
    Q_OBJECT
public:
    explicit UpperPane(QWidget* parent = nullptr);

    QTextEdit* bodyView() const { return bodyView_; }
    QLabel* dropLabel() const { return dropLabel_; }

    // The view state: which of the pane's parts show, and whether drops
    // are taken.
    void setViewState(bool bodyVisible, bool fileListsVisible, bool senderPanelVisible, bool dropsAccepted);
    // The before and after lists of the file-processing view.
    void setFileLists(QWidget* lists);
    // The sender view's address and attachment panel takes its place.
    void setSenderPanel(QWidget* panel);

    // What a drop does with the data it offers: its files, or its message
    // data under one name, go to `dropped` as items; a drop that holds a
    // folder or an mbox file goes to `foldersDropped` as paths, with its
    // other files.
    void takeDrop(const QMimeData* offered);
    // Whether a drag offering `data` is taken: files or message data.
    static bool acceptsDrag(const QMimeData* offered);

Q_SIGNALS:
    // The streams live until the handlers of this signal return.
    void dropped(const QVector<korvessa::DroppedItem>& items);
    void foldersDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showDragLook(bool dragging);

    QLabel* dropLabel_;
    QTextEdit* bodyView_;
    QWidget* fileLists_;
    QWidget* senderPanel_;
    bool bodyVisible_ = true;
};

}  // namespace korvessa::ui
