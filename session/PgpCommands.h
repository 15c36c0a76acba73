#pragma once
// Decryption of PGP content in the message view: the block of a body while a
// mail is read, an attachment of the first list shown ("GnuPG復号") or saved
// as text ("GnuPG復号して保存"), and an item of the second list saved as text.
#include "app/AppFolders.h"
#include "mailread/ListedPart.h"
#include "session/MessagePresenter.h"
#include "mailread/pgp/DecryptedMail.h"
#include "mailread/pgp/GpgDecryption.h"

#include <QString>
#include <QStringList>

namespace korvessa {
class MainWindowViews;
class MessageView;
class ParameterTable;
class UserDialogs;
struct SaveDialogFilters;

// True when one of the two lines after the armour's first line names
// ISO-2022-JP (its Charset header).
bool armourDeclaresJis(const QStringList& lines);

class PgpCommands final : public PgpBodyDecryption {
public:
    PgpCommands(MessagePresenter& presenter, MessageView& view, MainWindowViews& window, ParameterTable& parameters,
                const AppFolders& folders, UserDialogs& dialogs, SaveDialogFilters& saveFilters, int dpi);

    // The first list's content, for the decryption of its items; by default
    // the parts of the mail the presenter read.
    void setFirstList(const ListedParts* parts) { firstList_ = parts; }

    // While a mail is read.
    std::optional<QString> decrypt(PgpBlockSource source, const QStringList& lines) override;

    // "GnuPG復号": on the tab "添付ファイルⅠ" only.
    void DecryptGpgExecute(const ListedItem& firstListItem);
    // "GnuPG復号して保存": the item of the list on the selected tab.
    void SaveToDiskDGpgExecute(const ListedItem& firstListItem, const ListedItem& secondListItem);
    // An empty caption means no item is selected.
    void DecryptGpgA1Execute(const ListedItem& item);
    void SaveToDiskD1GpgExecute(const ListedItem& item);
    void SaveToDiskD2GpgExecute(const ListedItem& item);

    // The reader of the decrypted mail behind the second list.
    const MimeMessageReader& secondReader() const { return second_; }
    GpgDecryption& decryption() { return gpg_; }

private:
    // Saves the first list's item into the input; false when it is not
    // armoured PGP (the user has been shown why).
    bool prepareArmouredPart(const GpgWorkFiles& files, const ListedItem& item);
    bool prepareSecondListPart(const GpgWorkFiles& files, const ListedItem& item);
    // Reads the output as a mail into the second reader and lists its
    // attachments in the second list.
    DecryptedContent takeDecryptedMail(const QByteArray& bytes);
    void showSecondList(const QStringList& captions);
    void offerTextSave(const QString& caption, const QString& text);

    MessagePresenter& presenter_;
    MessageView& view_;
    MainWindowViews& window_;
    ParameterTable& parameters_;
    UserDialogs& dialogs_;
    SaveDialogFilters& saveFilters_;
    int dpi_;
    GpgDecryption gpg_;
    MimeListedParts mailParts_;
    const ListedParts* firstList_ = &mailParts_;
    MimeMessageReader second_;
};

}  // namespace korvessa
