#pragma once
// The attachment panel: "【添付リスト】", "添付読込", "Del" and the icons of
// the files every message carries. Files dropped on it are added while the
// sender view is shown.
#include "sender/delivery/SendAttachments.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace korvessa {
class UserDialogs;
}

namespace korvessa::ui {

class AttachmentPane : public QWidget {
    Q_OBJECT
public:
    AttachmentPane(SendAttachments& attachments, QString& LData_Path, UserDialogs& dialogs, QWidget* parent = nullptr);

    void setDropsEnabled(bool enabled) { setAcceptDrops(enabled); }
    // RefreshAttachmentList: the icons anew from the list.
    void refresh();
    // Dropped files, in the order the drop delivers them.
    void addFiles(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addByDialog();
    void removeSelected();

    SendAttachments& attachments_;
    QString& lDataPath_;
    UserDialogs& dialogs_;
    QListWidget* icons_;
    QPushButton* add_;
    QPushButton* remove_;
};

}  // namespace korvessa::ui
