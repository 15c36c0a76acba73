#include "backup/BackupName.h"

#include <array>

namespace korvessa {
namespace {

const std::array<QString, 4> kDelimiters{QStringLiteral("_"), QStringLiteral("-"), QStringLiteral(" "), QString()};

}  // namespace

QString delimiterForIndex(int RGroup4) {
    return RGroup4 >= 0 && RGroup4 < int(kDelimiters.size()) ? kDelimiters[size_t(RGroup4)] : kDelimiters[0];
}

int indexForDelimiter(const QString& Dlmt_Str) {
    for (size_t i = 0; i < kDelimiters.size(); ++i)
        if (kDelimiters[i] == Dlmt_Str) return int(i);
    return 0;
}

std::optional<QString> backupTargetName(const QString& name, const BackupNaming& naming) {
    const QString n = name.trimmed();
    const QString mark = naming.mark.trimmed();
    // A marked name was made by an earlier run; marking it again would
    // stack marks on one file. An empty mark is the start of every name.
    if (n.startsWith(mark)) return std::nullopt;
    QString target = naming.header ? mark + naming.Dlmt_Str + n : n;
    if (naming.footer) {
        const qsizetype dot = target.lastIndexOf(u'.');
        const QString extension = dot < 0 ? QString() : target.mid(dot);
        const QString base = dot < 0 ? target : target.left(dot);
        target = base + naming.Dlmt_Str + naming.date.toString(QStringLiteral("yyyyMMdd")) + extension;
    }
    return target;
}

}  // namespace korvessa
