#pragma once
// One line of the sender's address list: a display name and an address, with
// an optional charset symbol written right after the address (">J", ">U").
#include <QString>
#include <QStringList>

namespace korvessa {

inline const QString kCharsetIso2022Jp = QStringLiteral("ISO-2022-JP");
inline const QString kCharsetUtf8 = QStringLiteral("UTF-8");

struct AddressEntry {
    QString address;
    QString displayName;
    QString charset;  // empty, kCharsetUtf8 or kCharsetIso2022Jp
};

// Splits like a comma-separated list in which blanks also separate; double
// quotes group a token and a doubled quote inside stands for one.
QStringList splitCommaText(const QString& text);

AddressEntry ParseAddressEntry(const QString& entry);

}  // namespace korvessa
