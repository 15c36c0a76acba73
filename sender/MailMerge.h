#pragma once
// One recipient's message as every delivery path builds it: the entry
// parsed, the template filled for it and mapped for JIS, the charset chosen.
#include <QString>

namespace korvessa {

inline const QString kEmptyTemplateMessage = QStringLiteral("メッセージ本文がありません");

struct MergedMessage {
    QString entry;
    QString address;
    QString name;
    QString charset;
    QString body;
    bool skipped = false;  // no address: no delivery path sends it
};

// The charset of the "Encoding" choice (Mail_Encode): 0 ISO-2022-JP, 1 UTF-8.
QString charsetForChoice(int Mail_Encode);
// The sender's address: the address part of My_MailAddressStr.
QString ownAddressOf(const QString& My_MailAddressStr);
// A template of blanks and line breaks only counts as empty.
bool isTemplateEmpty(const QString& templateText);

MergedMessage mergeMessage(const QString& entry, const QString& templateText, const QString& fromName,
                           const QString& fromAddress, const QString& defaultCharset);

}  // namespace korvessa
