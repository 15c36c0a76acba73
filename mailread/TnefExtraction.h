#pragma once
// The work of the command DecryptTnefA1: unpacks the TNEF attachments
// (winmail.dat) of the mail read last into the folder "2nd" of the
// WorkFolder, for the second attachment list ("添付ファイルⅡ").
#include "app/AppFolders.h"
#include "mailread/MimeMessageReader.h"

#include <QStringList>

namespace korvessa {

class UserDialogs;

struct TnefExtraction {
    // The files in "2nd", in name order: the items of the second list. When
    // it is not empty the window shows the tab "添付ファイルⅡ" and selects it.
    QStringList secondList;
    // An error ended the extraction and has been shown to the user; the read
    // that ran the command ends here too. `secondList` then holds what the
    // items unpacked before the failing one left.
    bool failed = false;
};

// Empties "2nd", then unpacks every item of `firstListCaptions` that is a TNEF
// stream (type application/ms-tnef, or named winmail.dat); other items are
// passed over. Each TNEF item is first saved as WorkFolder + its caption.
TnefExtraction extractTnefAttachments(const MimeMessageReader& mail, const QStringList& firstListCaptions,
                                      const AppFolders& folders, UserDialogs& dialogs);

}  // namespace korvessa
