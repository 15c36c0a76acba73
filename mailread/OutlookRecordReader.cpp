/*
 * Derives the record fields and the shown content of an Outlook item from its MAPI properties.
 * Small helpers cut names from between angle brackets and strip quotes. The recipient's Exchange
 * directory address is swapped for an address found among the MailAccount values.
 * readOutlookRecord runs these steps in a fixed order: the address is found from the bracket name
 * before that name gets the account fallback.
 */
#include "mailread/OutlookRecordReader.h"

#include "mailread/RecordReader.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "mailread/msg/OutlookItem.h"

namespace korvessa {
namespace {

// A MAPI property tag puts the property id in the high 16 bits and the Unicode string type in the
// low 16, so every property read through it is fetched as text.
constexpr quint32 textTag(quint16 id) { return (quint32(id) << 16) | mapi::kTypeUnicode; }

// The positions of the first opening and closing bracket: ASCII ones, or
// full-width ones when the text has no "<".
std::pair<qsizetype, qsizetype> bracketPair(const QString& text) {
    // The closing position may be -1 or may come before the opening one; betweenBrackets rejects
    // both.
    if (text.contains(u'<')) return {text.indexOf(u'<'), text.indexOf(u'>')};
    return {text.indexOf(u'＜'), text.indexOf(u'＞')};
}

// The text strictly between the brackets, when the opening one comes first.
std::optional<QString> betweenBrackets(const QString& text) {
    const auto [open, close] = bracketPair(text);
    if (open < 0 || close <= open) return std::nullopt;
    // For "A <b>", open is 2 and close is 4, which gives "b".
    return text.mid(open + 1, close - open - 1);
}

QString withoutQuotes(const QString& text) {
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) return text.mid(1, text.size() - 2);
    return text;
}

}  // namespace

QString outlookSenderName(const QString& senderName) {
    // The bracket text is returned as it stands, without the quote stripping that the receive name
    // gets.
    if (const auto inner = betweenBrackets(senderName)) return *inner;
    return withoutQuotes(senderName);
}

QString outlookReceiveName(const QString& receivedByName) {
    return withoutQuotes(betweenBrackets(receivedByName).value_or(receivedByName));
}

QString outlookReceiveAddress(const QString& receivedByAddress, const QString& receiveName,
                              const QStringList& mailAccounts) {
    const bool exchange = receivedByAddress.contains(QLatin1String("/O=FIRST"), Qt::CaseInsensitive) ||
                          receivedByAddress.contains(QLatin1String("/OU=EXCHANGE"), Qt::CaseInsensitive);
    if (!exchange) return receivedByAddress;
    if (receiveName.isEmpty()) return {};
    // The account values write the name without the blanks (of either
    // width) that the item's display name carries.
    QString name = receiveName;
    // For a display name "A B" the key is "AB", and it is matched case-insensitively inside each
    // account value.
    name.remove(QLatin1Char(' '));
    name.remove(QChar(0x3000));
    for (const QString& account : mailAccounts) {
        if (!account.contains(name, Qt::CaseInsensitive) || !account.contains(QLatin1String("Outlook"), Qt::CaseInsensitive))
            continue;
        const qsizetype open = account.indexOf(u'<'), close = account.indexOf(u'>');
        // The first matching account decides even when it has no bracket pair; later accounts are
        // not tried.
        return open >= 0 && close > open ? account.mid(open + 1, close - open - 1) : QString();
    }
    return {};
}

OutlookContent readOutlookContent(const OutlookItem& item) {
    OutlookContent content;
    if (item.AttachmentsCount() == 0) {
        content.body = item.body();
        content.type = MDatType::PlainText;
        content.html = item.htmlbody();
        // The Html kind replaces PlainText only when the item has an HTML body; the plain body is
        // kept either way.
        if (!content.html.isEmpty()) content.type = MDatType::Html;
        return content;
    }
    const QString headers = item.GetProperty(textTag(mapi::kTransportMessageHeaders));
    // For an encrypted PGP/MIME item the body stays empty and the kind stays None, unless an
    // ".asc" attachment is found below.
    if (!headers.contains(QLatin1String("Content-Type: multipart/encrypted;"))) {
        content.body = item.body();
        content.type = MDatType::PlainText;
    }
    // Attachments are numbered from 1. Every ".asc" attachment with text sets the same values, so
    // several of them act as one.
    for (int i = 1; i <= item.AttachmentsCount(); ++i) {
        const OutlookAttachment& attachment = item.AttachmentsItem(i);
        if (attachment.text().isEmpty()) continue;
        if (attachment.GetProperty(textTag(mapi::kAttachExtension)).toLower() == QLatin1String(".asc")) {
            content.body = item.body();
            content.type = MDatType::Pgp;
            content.encrypted = true;
        }
    }
    return content;
}

BibliographicRecord readOutlookRecord(const OutlookItem& item, const QStringList& mailAccounts) {
    BibliographicRecord r;
    r.Message_ID = item.GetProperty(textTag(mapi::kInternetMessageId));
    const QDateTime received = item.ReceivedTime();
    r.Message_Date = received.isValid() ? formatMessageDate(received) : QString();
    r.Sender_Name = outlookSenderName(item.GetProperty(textTag(mapi::kSenderName)));
    r.Sender_Address = item.GetProperty(textTag(mapi::kSenderEmailAddress));
    r.Recieve_Name = outlookReceiveName(item.GetProperty(textTag(mapi::kReceivedByName)));
    // The address is found from the bracket name before nameFromMailAccounts replaces that name,
    // and the replacement in turn may use the address found here.
    r.Recieve_Address =
        outlookReceiveAddress(item.GetProperty(textTag(mapi::kReceivedByEmailAddress)), r.Recieve_Name, mailAccounts);
    r.Recieve_Name = nameFromMailAccounts(r.Recieve_Name, r.Recieve_Address, mailAccounts);
    r.Message_Subject = item.Subject();
    return r;
}

}  // namespace korvessa
