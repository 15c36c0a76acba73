/*
 * Reads the start arguments. The first argument is taken as an option unless it names an existing
 * file, and every argument after it is a mail file.
 */
#include "app/Themes.h"

#include <QFileInfo>

namespace korvessa {

StartArguments parseStartArguments(const QStringList& args) {
    StartArguments result;
    if (args.isEmpty()) return result;
    const QString& first = args.first();
    qsizetype filesFrom = 0;
    // A first argument that is not a file is always consumed, even when it is neither help nor a
    // number. An empty first argument stays at index 0 and is dropped below.
    if (!first.isEmpty() && !QFileInfo(first).isFile()) {
        filesFrom = 1;
        bool numeric = false;
        const int value = first.toInt(&numeric);
        // The help check comes first, so an argument containing "help" never counts as a theme.
        // Numbers outside 0..3 become 0, so -1 gives 0 and 2 gives 2.
        if (first.contains(QStringLiteral("help"), Qt::CaseInsensitive))
            result.helpRequested = true;
        else if (numeric)
            result.theme = (value < 0 || value > 3) ? 0 : value;
    }
    result.mailFiles = args.mid(filesFrom);
    result.mailFiles.removeAll(QString());
    return result;
}

}  // namespace korvessa
