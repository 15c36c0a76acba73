#include "mailread/tnef/SafeFileName.h"

namespace korvessa {
namespace {

constexpr qsizetype kMaxNameBytes = 255;

qsizetype utf8Length(QStringView text) {
    return text.toUtf8().size();
}

}  // namespace

// Drops whole characters from the end of the stem until the name fits.
QString fitToNameLength(const QString& name) {
    if (utf8Length(name) <= kMaxNameBytes) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // An extension that cannot leave room for a stem is cut like the rest.
    QString extension = dot > 0 ? name.mid(dot) : QString();
    if (utf8Length(extension) > kMaxNameBytes / 2) extension.clear();
    QString stem = name.left(name.size() - extension.size());
    const qsizetype room = kMaxNameBytes - utf8Length(extension);
    while (!stem.isEmpty() && utf8Length(stem) > room) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    }
    return stem + extension;
}

QString safeFileName(const QString& name) {
    QString safe = name;
    for (QChar& c : safe)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
    bool onlyDots = true;
    for (const QChar c : safe) onlyDots = onlyDots && c == u'.';
    if (onlyDots) safe = QString(std::max<qsizetype>(safe.size(), 1), u'_');
    return safe;
}

}  // namespace korvessa
