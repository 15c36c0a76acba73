#pragma once
// The eight texts that identify one message in the archive, with its body
// text and the kind of content shown.
#include <QString>

namespace korvessa {

// What a read found to show: nothing, plain text, HTML, or PGP content.
enum class MDatType { None = 0, PlainText = 1, Html = 2, Pgp = 3 };

struct BibliographicRecord {
    QString Message_ID;
    QString Message_Date;
    QString Account_Key;
    QString Sender_Name;
    QString Sender_Address;
    QString Recieve_Name;
    QString Recieve_Address;
    QString Message_Subject;
    QString MailBody;
    MDatType mDatType = MDatType::None;

    bool operator==(const BibliographicRecord&) const = default;
};

}  // namespace korvessa
