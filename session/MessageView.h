#pragma once
// What the message view shows of the mail read last: the eight fields, the
// body text, the raw source, the attachment lists and the reading flags. The
// window draws it; the presenter fills it and says when it changed.
#include "mailread/BibliographicRecord.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

namespace korvessa {

struct AttachmentItem {
    QString caption;
    int imageIndex = 0;
};

struct AttachmentList {
    QVector<AttachmentItem> items;
    QList<QIcon> images;  // the icons of the details object that filled the list
    int iconSize = 24;
};

class MessageView : public QObject {
    Q_OBJECT
public:
    // The eight fields of "書誌情報", editable by the user before
    // registering; `record.MailBody` is the body view's text.
    BibliographicRecord record;
    QString rawSource;   // "Data": the whole mail file as text
    QString bodySource;  // "Data": the raw lines after the header section
    AttachmentList firstList;
    AttachmentList secondList;
    bool TnefFlg = false;
    bool JISFlg = false;
    // Set by a step run inside a read (the TNEF extraction) that failed and
    // has told the user: the read ends at that point.
    bool readAborted = false;

    MDatType mDatType() const { return record.mDatType; }
    const QString& bodyText() const { return record.MailBody; }

    // Tells the window to draw the view again.
    void notifyChanged() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

}  // namespace korvessa
