#pragma once
// Reading a mail file into the message view: ReadEmlFile with its body,
// HTML, attachment and raw-source steps, the clearing of the view and the
// zoom of the HTML view.
#include "app/AppFolders.h"
#include "mailread/MimeMessageReader.h"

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

// Decryption of a PGP block found in a body. Until GnuPG is wired in, a block
// is shown as it stands.
class PgpBodyDecryption {
public:
    virtual ~PgpBodyDecryption() = default;
    // The plain text of the block in `lines`, or nothing when the read is to
    // end here (the decryption has told the user why).
    virtual std::optional<QString> decrypt(const QStringList& lines, MessageView& view) = 0;
};

class MessagePresenter {
public:
    MessagePresenter(MessageView& view, MainWindowViews& window, HtmlViewPort& html, ParameterTable& parameters,
                     AppFolders folders, UserDialogs& dialogs, int dpi);

    void setPgpDecryption(PgpBodyDecryption* pgp) { pgp_ = pgp; }

    // Reads the mail file at `path` into the view, from the eight fields to
    // the final status text.
    void ReadEmlFile(const QString& path);
    void ClearMessageView();
    void Zoom_IncMgnExecute();
    void Zoom_DecMgnExecute();
    // Unpacks the TNEF items of the first attachment list into the second
    // one ("添付ファイルⅡ"); a failure ends the read that ran it.
    void DecryptTnefA1Execute();

    // The reader holding the mail read last; attachment commands look up
    // the parts behind list items in it.
    const MimeMessageReader& reader() const { return reader_; }

private:
    void readZoomSetting();
    void showParts();
    // False when the read is to end at once.
    bool showAttachment(MessagePart& part, class TFileAssociationDetails& details);
    void showHtml(const QString& html);
    // False when the read is to end at once.
    bool showPlainText(const QString& text);
    void ensureHtmlViewCreated();
    void finishRead();
    void zoomBy(double factor);

    MessageView& view_;
    MainWindowViews& window_;
    HtmlViewPort& html_;
    ParameterTable& parameters_;
    AppFolders folders_;
    UserDialogs& dialogs_;
    int dpi_;
    PgpBodyDecryption* pgp_ = nullptr;
    MimeMessageReader reader_;
    double zoom_ = 0.7;
};

}  // namespace korvessa
