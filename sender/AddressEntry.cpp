/*
 * Splits an address-list line into tokens and takes the last token as the address. The tokens
 * before it, joined without separators, form the display name. A charset symbol in the address
 * sets the charset and is removed. Brackets and other punctuation are then stripped from the
 * address, and single quotes from the name.
 */
#include "sender/AddressEntry.h"

#include "sender/TextTrim.h"

namespace korvessa {
namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';

// A NUL ends the text: nothing after it is read, as with a C string.
bool atEnd(const QString& text, qsizetype i) {
    return i >= text.size() || text[i].unicode() == 0;
}

bool isBlank(const QString& text, qsizetype i) {
    return !atEnd(text, i) && text[i].unicode() <= 32;
}

void skipBlanks(const QString& text, qsizetype& i) {
    while (isBlank(text, i)) ++i;
}

// Called on an opening quote. A quote that is never closed runs to the end of the text. For
// example, "a""b" gives a"b.
QString takeQuoted(const QString& text, qsizetype& i) {
    QString token;
    ++i;  // opening quote
    while (!atEnd(text, i)) {
        if (text[i] == kQuote) {
            if (!atEnd(text, i + 1) && text[i + 1] == kQuote) {
                token += kQuote;
                i += 2;
                continue;
            }
            ++i;  // closing quote
            return token;
        }
        token += text[i++];
    }
    return token;
}

QString takePlain(const QString& text, qsizetype& i) {
    const qsizetype begin = i;
    while (!atEnd(text, i) && text[i].unicode() > 32 && text[i] != kComma) ++i;
    return text.mid(begin, i - begin);
}

void removeSymbol(QString& address, const QString& symbol) {
    address.remove(symbol, Qt::CaseInsensitive);
}

}  // namespace

QStringList splitCommaText(const QString& text) {
    QStringList tokens;
    qsizetype i = 0;
    skipBlanks(text, i);
    while (!atEnd(text, i)) {
        tokens << (text[i] == kQuote ? takeQuoted(text, i) : takePlain(text, i));
        skipBlanks(text, i);
        if (!atEnd(text, i) && text[i] == kComma) {
            // A comma that is the last character yields a trailing empty token, so "a," splits
            // into a and an empty string.
            if (atEnd(text, i + 1)) tokens << QString();
            ++i;
            skipBlanks(text, i);
        }
    }
    return tokens;
}

AddressEntry ParseAddressEntry(const QString& entry) {
    const QStringList tokens = splitCommaText(entry);
    AddressEntry result;
    if (tokens.isEmpty()) return result;

    // An entry with a single token gives it as the address, with an empty display name.
    QString address = trimLowCodes(tokens.last());
    static const QString utf8Symbol = QStringLiteral(">U");
    static const QString jisSymbol = QStringLiteral(">J");
    if (address.contains(utf8Symbol, Qt::CaseInsensitive)) {
        result.charset = kCharsetUtf8;
        removeSymbol(address, utf8Symbol);
    } else if (address.contains(jisSymbol, Qt::CaseInsensitive)) {
        result.charset = kCharsetIso2022Jp;
        removeSymbol(address, jisSymbol);
    }
    for (const QChar c : QStringLiteral("<>()[];:\\/")) address.remove(c);
    result.address = address;

    // The tokens are joined with nothing between them, so John Smith a@b gives the name JohnSmith.
    for (qsizetype t = 0; t + 1 < tokens.size(); ++t) result.displayName += trimLowCodes(tokens[t]);
    result.displayName.remove(u'\'');
    return result;
}

}  // namespace korvessa
