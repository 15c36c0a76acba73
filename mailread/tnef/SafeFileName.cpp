#include "mailread/tnef/SafeFileName.h"

namespace korvessa {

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
