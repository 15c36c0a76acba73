/*
 * Derives each field of a saved mail's bibliographic record from a loaded MimeMessageReader, along
 * with the date and address helpers that the Outlook reader shares. Dates are written as
 * "yyyy/MM/dd[ H:mm:ss]". When the Date header gives none, a date is rebuilt from the last entry
 * of X-Apparently-To through MonthStrToNum and parseMessageDate. Names are unwrapped from quotes
 * or brackets, and an empty or address-like recipient name falls back to the MailAccount values.
 */
#include "mailread/RecordReader.h"

#include "mailread/EncodedWords.h"
#include "mailread/MimeMessageReader.h"

#include <QRegularExpression>

namespace korvessa {
namespace {

bool enclosedBy(const QString& s, QChar open, QChar close) {
    return s.size() >= 2 && s.front() == open && s.back() == close;
}

QString stripEnclosing(const QString& s, QChar open, QChar close) {
    return enclosedBy(s, open, close) ? s.mid(1, s.size() - 2) : s;
}

QString messageDateField(const MimeMessageReader& reader) {
    const QDateTime date = reader.localDate();
    if (date.isValid()) return formatMessageDate(date);

    const QString apparentlyTo = reader.headerValue("X-Apparently-To");
    if (apparentlyTo.isEmpty()) return {};
    // Only the text after the last ';' is read. Its blank-separated tokens are taken as weekday,
    // day, month name, year and time, so "Www, D Mon YYYY hh:mm:ss" becomes "YYYY/MM/D hh:mm:ss".
    const QString last = apparentlyTo.split(u';').last().trimmed();
    const QStringList t = last.split(u' ');
    if (t.size() < 5) return {};
    // An unknown month gives "0", which makes the date invalid and leaves the field empty.
    const QDateTime parsed = parseMessageDate(t[3] + u'/' + MonthStrToNum(t[2]) + u'/' + t[1] + u' ' + t[4]);
    return parsed.isValid() ? formatMessageDate(parsed) : QString();
}

QString senderName(const MimeMessageReader& reader) {
    const auto from = reader.firstFrom();
    if (!from) return {};
    const QString& name = from->name;
    if (enclosedBy(name, u'\'', u'\'') || enclosedBy(name, QChar(0xFF1C), QChar(0xFF1E)))
        return name.mid(1, name.size() - 2);
    return name;
}

}  // namespace

QString formatMessageDate(const QDateTime& local) {
    const QTime t = local.time();
    // Only an exact 00:00:00.000 drops the time; one millisecond past midnight keeps it.
    if (t == QTime(0, 0)) return local.toString(QStringLiteral("yyyy/MM/dd"));
    return local.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

QDateTime parseMessageDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})/(\d{1,2})/(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch()) return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that are absent capture empty text and read as 0. The fraction is taken as
    // milliseconds exactly as written, so ".5" is 5 ms, not 500.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::LocalTime);
}

QString MonthStrToNum(const QString& token) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Months are tried in calendar order and matched by containment, so "June" gives "06".
    for (int i = 0; i < 12; ++i)
        if (token.contains(QLatin1String(months[i]), Qt::CaseInsensitive))
            return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    return QStringLiteral("0");
}

QString receiveNameFromTo(const QString& to) {
    const qsizetype lt = to.indexOf(u'<');
    if (lt < 0) return {};
    const QString text = to.left(lt).trimmed();
    // Every word of the name, in any charset and either encoding: a name of
    // two words keeps both.
    const QString name = stripEnclosing(decodeEncodedWords(text), u'"', u'"');
    // Double quotes are stripped first, then any single quotes inside them.
    return stripEnclosing(name, u'\'', u'\'');
}

QString receiveAddressFromTo(const QString& to) {
    const qsizetype p = to.indexOf(u'<');
    const qsizetype q = to.indexOf(u'>');
    if (p >= 0 && p < q) return to.mid(p + 1, q - p - 1);
    // Without a '<' that comes before a '>', the whole header is taken as the address.
    return to;
}

QString nameFromMailAccounts(const QString& receiveName, const QString& receiveAddress,
                             const QStringList& mailAccounts) {
    QString key;
    // An empty name with a known address, or a name that is itself an address, is looked up as
    // "<address>"; any other name is kept.
    if (receiveName.isEmpty() && !receiveAddress.isEmpty())
        key = u'<' + receiveAddress + u'>';
    else if (receiveName.contains(u'@'))
        key = u'<' + receiveName + u'>';
    else
        return receiveName;
    for (const QString& account : mailAccounts) {
        if (account.contains(key, Qt::CaseInsensitive)) {
            QString rest = account;
            rest.remove(key, Qt::CaseInsensitive);
            // For the account value "Name <addr>" and the key "<addr>", the remainder "Name" is
            // returned.
            return rest.trimmed();
        }
    }
    return receiveName;
}

BibliographicRecord readRecordFields(const MimeMessageReader& reader, const QStringList& mailAccounts) {
    BibliographicRecord r;
    r.Message_ID = reader.headerValue("Message-Id");
    r.Message_Date = messageDateField(reader);
    r.Account_Key = reader.headerValue("X-Account-Key");
    r.Sender_Name = senderName(reader);
    if (const auto from = reader.firstFrom()) r.Sender_Address = from->address;
    const QString to = reader.headerValue("To");
    r.Recieve_Name = receiveNameFromTo(to);
    r.Recieve_Address = receiveAddressFromTo(to);
    // Runs after the address is set, because an empty name is looked up by that address.
    r.Recieve_Name = nameFromMailAccounts(r.Recieve_Name, r.Recieve_Address, mailAccounts);
    r.Message_Subject = reader.subject();
    return r;
}

}  // namespace korvessa
