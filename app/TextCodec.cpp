#include "app/TextCodec.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <string>
#include <unordered_map>

namespace korvessa {
namespace {

constexpr char kEsc = 0x1b;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Opening a converter loads its gconv module, which costs far more than a
// header's conversion; each thread keeps the converters it has opened.
class IconvCache {
public:
    ~IconvCache() {
        for (auto& [key, cd] : converters_) iconv_close(cd);
    }
    iconv_t get(const char* from, const char* to) {
        const std::string key = std::string(from) + '\n' + to;
        auto it = converters_.find(key);
        if (it == converters_.end()) {
            iconv_t cd = iconv_open(to, from);
            if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
            it = converters_.emplace(key, cd).first;
        }
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return it->second;
    }

private:
    std::unordered_map<std::string, iconv_t> converters_;
};

// Converts as much as possible; on an invalid sequence either stops (strict)
// or skips one byte and writes `replacement`.
std::optional<QByteArray> runIconv(const QByteArray& bytes, const char* from, const char* to,
                                   const QByteArray* replacement) {
    thread_local IconvCache cache;
    iconv_t cd = cache.get(from, to);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray out;
    out.reserve(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char buffer[4096];
    while (true) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, inLeft ? &in : nullptr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (rc != static_cast<size_t>(-1)) {
            if (inLeft == 0) break;
            continue;
        }
        if (errno == E2BIG) continue;
        if (!replacement) return std::nullopt;
        // EILSEQ or EINVAL (truncated tail): skip a byte and mark the loss.
        out.append(*replacement);
        if (inLeft == 0) break;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state back to the initial one.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    return out;
}

// JIS X 0208 row/cell bytes (0x21..0x7E each) to the Shift-JIS pair.
void appendSjisPair(QByteArray& out, unsigned char j1, unsigned char j2) {
    const unsigned char s1 = static_cast<unsigned char>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0));
    unsigned char s2;
    if (j1 & 1)
        s2 = static_cast<unsigned char>(j2 + (j2 <= 0x5F ? 0x1F : 0x20));
    else
        s2 = static_cast<unsigned char>(j2 + 0x7E);
    out.append(static_cast<char>(s1));
    out.append(static_cast<char>(s2));
}

}  // namespace

std::optional<QByteArray> convertCharset(const QByteArray& bytes, const char* from, const char* to) {
    return runIconv(bytes, from, to, nullptr);
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion runs when the result becomes a QString.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeCp932(const QByteArray& bytes) {
    static const QByteArray replacement("\xEF\xBF\xBD");
    const auto utf8 = runIconv(bytes, "CP932", "UTF-8", &replacement);
    return utf8 ? QString::fromUtf8(*utf8) : QString();
}

QByteArray encodeCp932(const QString& text) {
    static const QByteArray nothing;
    // A character CP932 lacks takes up to four UTF-8 bytes; each is skipped.
    const auto sjis = runIconv(text.toUtf8(), "UTF-8", "CP932", &nothing);
    return sjis.value_or(QByteArray());
}

QByteArray JisToSjis(const QByteArray& jis) {
    enum class Set { Ascii, Kanji, Katakana };
    Set set = Set::Ascii;
    bool shiftedOut = false;  // SO/SI katakana, as some Windows mailers write
    QByteArray out;
    out.reserve(jis.size());
    const auto* p = reinterpret_cast<const unsigned char*>(jis.constData());
    const qsizetype n = jis.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c == kEsc && i + 2 < n) {
            const unsigned char a = p[i + 1], b = p[i + 2];
            if (a == '$' && (b == 'B' || b == '@')) { set = Set::Kanji; i += 2; continue; }
            if (a == '(' && (b == 'B' || b == 'J' || b == 'H')) { set = Set::Ascii; i += 2; continue; }
            if (a == '(' && b == 'I') { set = Set::Katakana; i += 2; continue; }
            if (a == '$' && b == '(' && i + 3 < n && (p[i + 3] == 'B' || p[i + 3] == 'D')) {
                set = Set::Kanji;
                i += 3;
                continue;
            }
        }
        if (c == 0x0E) { shiftedOut = true; continue; }
        if (c == 0x0F) { shiftedOut = false; continue; }
        if (c == '\r' || c == '\n') {
            // A line break ends every shifted state, even if the writer forgot.
            set = Set::Ascii;
            shiftedOut = false;
            out.append(static_cast<char>(c));
            continue;
        }
        if ((shiftedOut || set == Set::Katakana) && c >= 0x21 && c <= 0x5F) {
            out.append(static_cast<char>(c + 0x80));
            continue;
        }
        if (set == Set::Kanji && c >= 0x21 && c <= 0x7E && i + 1 < n && p[i + 1] >= 0x21 && p[i + 1] <= 0x7E) {
            appendSjisPair(out, c, p[i + 1]);
            ++i;
            continue;
        }
        out.append(static_cast<char>(c));
    }
    return out;
}

QString decodeIso2022Jp(const QByteArray& jis) {
    return decodeCp932(JisToSjis(jis));
}

bool looksLikeIso2022Jp(const QByteArray& bytes) {
    return bytes.contains("\x1b$B") || bytes.contains("\x1b$@") || bytes.contains("\x1b(I") ||
           bytes.contains("\x1b$(");
}

QString decodeDetected(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    if (looksLikeIso2022Jp(bytes)) return decodeIso2022Jp(bytes);
    if (isValidUtf8(bytes)) return QString::fromUtf8(bytes);
    return decodeCp932(bytes);
}

QString decodeInCharset(const QByteArray& bytes, QByteArray charset) {
    charset = charset.trimmed().toLower();
    // Labels mail carries that iconv knows under another name: the visual
    // and explicit Hebrew and Arabic forms (RFC 1556) and Korean Windows.
    static const std::pair<const char*, const char*> aliases[] = {
        {"iso-8859-8-i", "iso-8859-8"}, {"iso-8859-8-e", "iso-8859-8"}, {"iso-8859-6-i", "iso-8859-6"},
        {"iso-8859-6-e", "iso-8859-6"}, {"ks_c_5601-1987", "cp949"}};
    for (const auto& [label, name] : aliases)
        if (charset == label) charset = name;
    if (charset.startsWith("iso-2022-jp")) return decodeIso2022Jp(bytes);
    if (charset == "shift_jis" || charset == "shift-jis" || charset == "sjis" || charset == "x-sjis" ||
        charset == "windows-31j" || charset == "cp932" || charset == "ms932" || charset == "ms_kanji" ||
        charset == "csshiftjis")
        return decodeCp932(bytes);
    if (charset == "utf-8" || charset == "utf8") {
        if (isValidUtf8(bytes)) return decodeUtf8(bytes);
    } else if (!charset.isEmpty() && charset != "us-ascii") {
        if (const auto utf8 = convertCharset(bytes, charset.constData(), "UTF-8")) return QString::fromUtf8(*utf8);
    }
    return decodeDetected(bytes);
}

QByteArray utf8WithBom(const QString& text) {
    return kUtf8Bom + text.toUtf8();
}

QString decodeUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes.startsWith(kUtf8Bom) ? bytes.mid(kUtf8Bom.size()) : bytes);
}

}  // namespace korvessa
