/*
 * Builds one recipient's message. The entry is trimmed and parsed, and a charset written in the
 * entry overrides the default. An entry with no address is marked skipped and gets no body.
 * Otherwise the template is personalised with the recipient and sender and then mapped for JIS.
 */
#include "sender/MailMerge.h"

#include "sender/AddressEntry.h"
#include "sender/JisMapping.h"
#include "sender/PersonaliseBody.h"
#include "sender/TextTrim.h"

namespace korvessa {

// Any value other than 1 selects ISO-2022-JP.
QString charsetForChoice(int Mail_Encode) {
    return Mail_Encode == 1 ? kCharsetUtf8 : kCharsetIso2022Jp;
}

QString ownAddressOf(const QString& My_MailAddressStr) {
    return ParseAddressEntry(trimLowCodes(My_MailAddressStr)).address;
}

bool isTemplateEmpty(const QString& templateText) {
    return trimLowCodes(templateText).isEmpty();
}

MergedMessage mergeMessage(const QString& entry, const QString& templateText, const QString& fromName,
                           const QString& fromAddress, const QString& defaultCharset) {
    const AddressEntry parsed = ParseAddressEntry(trimLowCodes(entry));
    MergedMessage message{entry, parsed.address, parsed.displayName,
                          parsed.charset.isEmpty() ? defaultCharset : parsed.charset, QString(), parsed.address.isEmpty()};
    // The body is left empty for skipped entries, so no template work is done for them.
    if (!message.skipped)
        message.body = MapForJis(PersonaliseBody(templateText, parsed.displayName, parsed.address, fromName, fromAddress));
    return message;
}

}  // namespace korvessa
