/*
 * Decodes RFC 2047 words and RFC 2231 parameters from raw header bytes. decodeWords scans the
 * header as Latin-1 with one regular expression and gathers adjacent words of one charset into a
 * run of bytes. Each run is decoded once through decodeInCharset, while the text between words
 * goes through the caller's rawText. For address lists it tracks the quoted-string state, so that
 * a decoded name is escaped or quoted as needed. headerParameter splits a structured value into
 * parameters, joins numbered RFC 2231 sections in numeric order and decodes them, falling back to
 * a plain parameter.
 */
#include "mailread/EncodedWords.h"

#include "app/TextCodec.h"

#include <QRegularExpression>
#include <map>
#include <vector>

namespace korvessa {
namespace {

// Keeps only base64 alphabet characters, so '=' padding, blanks and stray bytes are dropped before
// fromBase64 decodes the rest.
QByteArray base64Text(const QByteArray& encoded) {
    QByteArray clean;
    clean.reserve(encoded.size());
    for (char c : encoded)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
            clean.append(c);
    return QByteArray::fromBase64(clean);
}

// Anything that is not a hex digit gives -1, which makes percentOrQ keep the escape as text.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "=XX" escapes (and "_" as a blank for Q words) undone; a broken escape
// stays as it stands.
QByteArray percentOrQ(const QByteArray& encoded, char escape, bool underscoreIsBlank) {
    QByteArray out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        // An escape needs two more bytes after it; "=4" at the end of the text is copied as it
        // stands.
        if (c == escape && i + 2 < encoded.size()) {
            const int hi = hexValue(encoded[i + 1]), lo = hexValue(encoded[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // Example: "=3D" gives hi 3 and lo 13, so 3*16+13 = 61, which is '='.
                out.append(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        // Only Q words pass underscoreIsBlank; the RFC 2231 path passes false, so '_' stays '_'
        // there.
        out.append(underscoreIsBlank && c == '_' ? ' ' : c);
    }
    return out;
}

bool isBlank(QStringView text) {
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
    return true;
}

// Where a decoded run lands, for the address form: inside a quoted string
// it only needs escaping, outside it is quoted when it holds specials.
QString asAddressText(const QString& decoded, bool insideQuotes) {
    QString escaped = decoded;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    if (insideQuotes) return escaped;
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    // The test runs on the unescaped text: "Doe, J" holds a comma and comes back as "\"Doe, J\"",
    // while "Jane" is returned untouched.
    for (QChar c : decoded)
        if (specials.contains(c)) return u'"' + escaped + u'"';
    return decoded;
}

// Toggles the quoted-string state over plain header text.
bool quoteStateAfter(QStringView text, bool inside) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash skips the next character, so an escaped quote does not toggle the state.
        if (text[i] == u'\\') ++i;
        else if (text[i] == u'"') inside = !inside;
    }
    return inside;
}

QString decodeWords(const QByteArray& raw, const RawHeaderText& rawText, bool forAddresses) {
    // charset, an optional RFC 2231 language, the encoding letter, the text.
    // The bytes are matched as Latin-1, one character per byte.
    static const QRegularExpression word(QStringLiteral(
        R"(=\?([^?*\s]+)(?:\*[^?\s]*)?\?([BbQq])\?([\x{21}-\x{3E}\x{40}-\x{7E}\x{80}-\x{FF}]*)\?=)"));
    // Latin-1 maps each byte to one character, so match offsets are byte offsets and toLatin1
    // restores the exact bytes.
    const QString bytes = QString::fromLatin1(raw);
    QString out;
    out.reserve(raw.size());
    QByteArray runCharset, runBytes;
    bool inRun = false, insideQuotes = false;
    // The whole run is decoded at once, so a multi-byte character split across two words is
    // rebuilt before conversion. For addresses, the quote state left by the preceding text decides
    // whether the run is escaped or quoted.
    const auto flush = [&] {
        if (!inRun) return;
        const QString decoded = decodeInCharset(runBytes, runCharset);
        out += forAddresses ? asAddressText(decoded, insideQuotes) : decoded;
        inRun = false;
        runBytes.clear();
    };
    qsizetype pos = 0;
    for (auto it = word.globalMatch(bytes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString gap = bytes.mid(pos, m.capturedStart() - pos);
        // Charset labels are compared lower-cased, so "UTF-8" and "utf-8" words join one run.
        const QByteArray charset = m.captured(1).toLatin1().toLower();
        const QByteArray encoded = m.captured(3).toLatin1();
        const QByteArray decoded = m.captured(2).compare(QStringLiteral("b"), Qt::CaseInsensitive) == 0
                                       ? base64Text(encoded)
                                       : percentOrQ(encoded, '=', true);
        // Blanks between two words are folding, not text.
        const bool joins = inRun && isBlank(gap);
        // A non-blank gap or a new charset ends the run. Same-charset words separated only by
        // blanks keep accumulating and the blanks are dropped: "=?us-ascii?Q?a?= =?us-ascii?Q?b?="
        // gives "ab".
        if (!joins || charset != runCharset) flush();
        if (!joins) {
            // Only a gap that is not folding is emitted, and the quote state is advanced over it
            // so the next run knows where it lands.
            const QString text = rawText(gap.toLatin1());
            out += text;
            insideQuotes = quoteStateAfter(text, insideQuotes);
        }
        runCharset = charset;
        runBytes += decoded;
        inRun = true;
        pos = m.capturedEnd();
    }
    flush();
    // The text after the last word still passes through rawText, and so does the whole value when
    // it has no words.
    out += rawText(bytes.mid(pos).toLatin1());
    return out;
}

// A named function so it can be passed where a RawHeaderText is expected.
QString fromUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

struct Parameter {
    QByteArray key;  // lower case
    QByteArray value;
};

// Splits "type; a=1; b=\"x;y\"" into its parameters, quotes undone.
std::vector<Parameter> parameters(const QByteArray& value) {
    std::vector<Parameter> result;
    // Everything before the first ';' (the type) is skipped; a value without ';' yields no
    // parameters.
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        const qsizetype eq = value.indexOf('=', i);
        const qsizetype semicolon = value.indexOf(';', i);
        if (eq < 0) break;
        // A segment with no '=' before the next ';' is skipped, so "a; flag; b=1" yields only b.
        if (semicolon >= 0 && semicolon < eq) {
            i = semicolon;
            continue;
        }
        Parameter p{value.mid(i, eq - i).trimmed().toLower(), {}};
        qsizetype j = eq + 1;
        while (j < value.size() && (value[j] == ' ' || value[j] == '\t')) ++j;
        // A quoted value runs to the closing quote with backslash escapes undone; an unclosed
        // quote takes the rest of the value, after which indexOf returns -1 and the loop ends.
        if (j < value.size() && value[j] == '"') {
            for (++j; j < value.size() && value[j] != '"'; ++j) {
                if (value[j] == '\\' && j + 1 < value.size()) ++j;
                p.value.append(value[j]);
            }
            i = value.indexOf(';', j);
        } else {
            const qsizetype end = value.indexOf(';', j);
            p.value = value.mid(j, end < 0 ? -1 : end - j).trimmed();
            // When no ';' follows, end is -1, so the loop stops after this parameter.
            i = end;
        }
        result.push_back(std::move(p));
    }
    return result;
}

}  // namespace

QString decodeEncodedWords(const QByteArray& raw, const RawHeaderText& rawText) {
    return decodeWords(raw, rawText, false);
}

QString decodeEncodedWords(const QString& text) {
    // Re-encoding as UTF-8 makes fromUtf8 return the text between words unchanged.
    return decodeWords(text.toUtf8(), fromUtf8, false);
}

QString decodeEncodedWordsInAddresses(const QByteArray& raw, const RawHeaderText& rawText) {
    return decodeWords(raw, rawText, true);
}

std::optional<QString> headerParameter(const QByteArray& value, const QByteArray& name, const RawHeaderText& rawText) {
    std::optional<QByteArray> plain;
    // std::map keeps the sections ordered by number, so name*1 and name*0 are joined 0 first
    // whatever their order in the header.
    std::map<int, std::pair<QByteArray, bool>> sections;  // number -> (value, extended)
    const QByteArray single = name + '*';
    for (const Parameter& p : parameters(value)) {
        if (p.key == name) {
            plain = p.value;
        } else if (p.key == single) {
            // A bare name*= is treated as a single extended section, number 0.
            sections[0] = {p.value, true};
        } else if (p.key.startsWith(single)) {
            QByteArray number = p.key.mid(single.size());
            const bool extended = number.endsWith('*');
            if (extended) number.chop(1);
            bool ok = false;
            const int n = number.toInt(&ok);
            // "name*2*" is extended and "name*2" is not; a key whose suffix is not a non-negative
            // number is ignored.
            if (ok && n >= 0) sections[n] = {p.value, extended};
        }
    }
    if (sections.empty()) {
        if (!plain) return std::nullopt;
        // Only a plain name= was found, and its value may still carry RFC 2047 words.
        return decodeEncodedWords(*plain, rawText);
    }
    QByteArray charset, bytes;
    for (auto& [n, section] : sections) {
        QByteArray text = section.first;
        if (!section.second) {
            // Sections that are not extended are raw text and are appended without percent
            // decoding.
            bytes += text;
            continue;
        }
        if (n == 0) {
            // charset'language'text
            const qsizetype first = text.indexOf('\''), second = text.indexOf('\'', first + 1);
            if (first >= 0 && second > first) {
                charset = text.left(first);
                text = text.mid(second + 1);
            }
        }
        bytes += percentOrQ(text, '%', false);
    }
    // Without a charset in section 0, the joined bytes are decoded like a plain header value.
    if (charset.isEmpty()) return decodeEncodedWords(bytes, rawText);
    return decodeInCharset(bytes, charset);
}

}  // namespace korvessa
