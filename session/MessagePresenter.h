#pragma once
// Reading a mail file into the message view: ReadEmlFile with its body,
// HTML, attachment and raw-source steps, the clearing of the view and the
// zoom of the HTML view.
#include "app/AppFolders.h"
#include "mailread/MimeMessageReader.h"
#include "mailread/msg/MsgItem.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvessa {
class HtmlViewPort;
class MainWindowViews;
class MessageView;
class ParameterTable;
class UserDialogs;
struct MessagePart;

// Where a PGP block was found: in a text part of a MIME mail, or in a mail
// of one part (its header section and body).
enum class PgpBlockSource { TextPart, SinglePartMail };

// Decryption of a PGP block found while a mail is read.
class PgpBodyDecryption {
public:
    virtual ~PgpBodyDecryption() = default;
    // The plain text of the block in `lines` (empty when the decryption
    // failed and the user has been told), or nothing when the read is to end
    // here.
    virtual std::optional<QString> decrypt(PgpBlockSource source, const QStringList& lines) = 0;
};

class MessagePresenter {
public:
    MessagePresenter(MessageView& view, MainWindowViews& window, HtmlViewPort& html, ParameterTable& parameters,
                     AppFolders folders, UserDialogs& dialogs, int dpi);

    void setPgpDecryption(PgpBodyDecryption* pgp) { pgp_ = pgp; }

    // Reads the mail file at `path` into the view, from the eight fields to
    // the final status text. False, after the user was told, when the file
    // is an Outlook item under another extension.
    bool ReadEmlFile(const QString& path);
    // Reads the Outlook item at `path` (the .msg file's copy in the work
    // folder) into the view by the same steps. False, after the reader's
    // reason was shown, when the file is not a readable item.
    bool ReadMsgFile(const QString& path);
    void ClearMessageView();
    void Zoom_IncMgnExecute();
    void Zoom_DecMgnExecute();
    // Unpacks the TNEF items of the first attachment list into the second
    // one ("添付ファイルⅡ"); a failure ends the read that ran it.
    void DecryptTnefA1Execute();

    // The reader holding the mail read last; attachment commands look up
    // the parts behind list items in it.
    const MimeMessageReader& reader() const { return reader_; }
    // The Outlook item read last, whose attachments are behind the list's
    // items; null after a MIME mail and once the view is cleared.
    const OutlookItem* outlookItem() const { return LMItem_.get(); }

    // The "ZOOM" setting as the zoom factor of the HTML bodies to come.
    void readZoomSetting();
    // Shows an HTML body in the HTML view on tab 0, creating the view first.
    void showHtml(const QString& html);

private:
    void showParts();
    // False when the read is to end at once.
    bool showAttachment(MessagePart& part, class TFileAssociationDetails& details);
    // False when the read is to end at once.
    bool showPlainText(const QString& text, PgpBlockSource source);
    void ensureHtmlViewCreated();
    void finishRead();
    void zoomBy(double factor);
    void showOutlookItem(const OutlookItem& item);
    void listOutlookAttachments(const OutlookItem& item);
    void showOutlookEncryptedBody(const OutlookItem& item);

    MessageView& view_;
    MainWindowViews& window_;
    HtmlViewPort& html_;
    ParameterTable& parameters_;
    AppFolders folders_;
    UserDialogs& dialogs_;
    int dpi_;
    PgpBodyDecryption* pgp_ = nullptr;
    MimeMessageReader reader_;
    MsgNamespace LNamespace_;
    std::unique_ptr<OutlookItem> LMItem_;
    double zoom_ = 0.7;
};

}  // namespace korvessa
