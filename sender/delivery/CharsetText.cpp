#include "sender/delivery/CharsetText.h"

#include "sender/AddressEntry.h"

#include <QList>
#include <cerrno>
#include <iconv.h>

namespace korvessa {
namespace {

constexpr int kLineLimit = 76;
constexpr int kWordLimit = 75;

bool isHalfWidthKatakana(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}

// Runs of half-width katakana normalised together, so that a voiced mark
// joins the kana before it (ｶﾞ becomes ガ, not カ゛).
QString widenHalfWidthKatakana(const QString& text) {
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isHalfWidthKatakana(text[i].unicode())) {
            result += text[i++];
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && isHalfWidthKatakana(text[i].unicode())) ++i;
        result += text.mid(start, i - start).normalized(QString::NormalizationForm_KC);
    }
    return result;
}

int utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

class Iso2022JpWriter {
public:
    Iso2022JpWriter() : cd_(iconv_open("ISO-2022-JP", "UTF-8")) {}
    ~Iso2022JpWriter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Iso2022JpWriter(const Iso2022JpWriter&) = delete;
    Iso2022JpWriter& operator=(const Iso2022JpWriter&) = delete;

    QByteArray convert(const QByteArray& utf8) {
        out_.resize(utf8.size() * 2 + 16);
        used_ = 0;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return QByteArray();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh start in ASCII
        QByteArray input = utf8;
        char* in = input.data();
        size_t inLeft = static_cast<size_t>(input.size());
        while (inLeft > 0) {
            if (step(&in, &inLeft) != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                grow();
                continue;
            }
            // A character the charset lacks: back to ASCII, then the substitute.
            step(nullptr, nullptr);
            reserve(1);
            out_[used_++] = '?';
            const size_t skip = std::min<size_t>(inLeft, utf8SequenceLength(static_cast<unsigned char>(*in)));
            in += skip;
            inLeft -= skip;
        }
        step(nullptr, nullptr);  // ends in ASCII
        out_.resize(used_);
        return out_;
    }

private:
    size_t step(char** in, size_t* inLeft) {
        for (;;) {
            reserve(8);
            char* out = out_.data() + used_;
            size_t outLeft = static_cast<size_t>(out_.size()) - used_;
            const size_t result = iconv(cd_, in, inLeft, &out, &outLeft);
            used_ = static_cast<qsizetype>(out - out_.data());
            if (result == static_cast<size_t>(-1) && errno == E2BIG && in == nullptr) {
                grow();
                continue;
            }
            return result;
        }
    }
    void reserve(qsizetype room) {
        while (out_.size() - used_ < room) grow();
    }
    void grow() { out_.resize(out_.size() * 2 + 16); }

    iconv_t cd_;
    QByteArray out_;
    qsizetype used_ = 0;
};

bool isIso2022Jp(const QString& charset) {
    return charset.compare(kCharsetIso2022Jp, Qt::CaseInsensitive) == 0;
}

QByteArray bWord(const QString& text, const QString& charset) {
    return "=?" + charset.toLatin1() + "?B?" + encodeInCharset(text, charset).toBase64() + "?=";
}

// Greedy: each word takes as many whole characters as fit in its limit.
QList<QByteArray> bWords(const QString& text, const QString& charset, int firstLimit) {
    QList<QByteArray> words;
    QString chunk;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length;
        const int limit = words.isEmpty() ? firstLimit : kWordLimit;
        if (!chunk.isEmpty() && bWord(chunk + character, charset).size() > limit) {
            words.append(bWord(chunk, charset));
            chunk.clear();
        }
        chunk += character;
    }
    if (!chunk.isEmpty() || words.isEmpty()) words.append(bWord(chunk, charset));
    return words;
}

bool isPlainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return !text.contains(QStringLiteral("=?"));
}

QByteArray withSuffix(QByteArray value, qsizetype lastLineLength, const QByteArray& suffix) {
    if (!suffix.isEmpty()) value += lastLineLength + 1 + suffix.size() <= kLineLimit ? " " + suffix : "\n " + suffix;
    return value + "\n";
}

QByteArray foldedWords(const QString& text, const QString& charset, int firstLineUsed, const QByteArray& suffix) {
    const QList<QByteArray> words = bWords(text, charset, kLineLimit - firstLineUsed - 1);
    QByteArray value = " " + words.join("\n ");
    const qsizetype lastLine = words.size() == 1 ? firstLineUsed + 1 + words.last().size() : 1 + words.last().size();
    return withSuffix(value, lastLine, suffix);
}

QByteArray quotedString(const QString& ascii) {
    QByteArray quoted = "\"";
    for (const QChar c : ascii) {
        if (c == u'"' || c == u'\\') quoted += '\\';
        quoted += static_cast<char>(c.unicode());
    }
    return quoted + "\"";
}

bool needsQuoting(const QString& ascii) {
    for (const QChar c : ascii)
        if (QStringLiteral("()<>[]:;@\\,.\"").contains(c)) return true;
    return false;
}

}  // namespace

QByteArray encodeInCharset(const QString& text, const QString& charset) {
    if (!isIso2022Jp(charset)) return text.toUtf8();
    // Header words are converted a character at a time: one converter per
    // thread instead of one per call.
    thread_local Iso2022JpWriter writer;
    return writer.convert(widenHalfWidthKatakana(text).toUtf8());
}

QByteArray rawHeaderValue(const QString& text, const QString& charset, int firstLineUsed, const QByteArray& suffix) {
    if (isPlainAscii(text) && firstLineUsed + 1 + text.size() <= kLineLimit)
        return withSuffix(" " + text.toLatin1(), firstLineUsed + 1 + text.size(), suffix);
    return foldedWords(text, charset, firstLineUsed, suffix);
}

QByteArray rawMailboxValue(const QString& name, const QString& address, const QString& charset, int firstLineUsed) {
    const QByteArray angle = "<" + address.toUtf8() + ">";
    if (name.isEmpty()) return " " + address.toUtf8() + "\n";
    if (isPlainAscii(name)) {
        const QByteArray phrase = needsQuoting(name) ? quotedString(name) : name.toLatin1();
        if (firstLineUsed + 1 + phrase.size() <= kLineLimit)
            return withSuffix(" " + phrase, firstLineUsed + 1 + phrase.size(), angle);
    }
    return foldedWords(name, charset, firstLineUsed, angle);
}

QByteArray encodedWords(const QString& text, const QString& charset) {
    if (isPlainAscii(text)) return text.toLatin1();
    return bWords(text, charset, kWordLimit).join(" ");
}

}  // namespace korvessa
