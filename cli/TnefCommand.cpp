// korvessa-cli tnef FILE OUTDIR: unpacks a TNEF stream (winmail.dat) into
// OUTDIR and prints the name of every file written, in order.
#include "cli/CliCommand.h"
#include "mailread/tnef/TnefAttachmentParser.h"
#include "mailread/tnef/TnefError.h"

#include <QDir>
#include <QFile>

namespace korvessa::cli {
namespace {

int runTnef(const QStringList& args) {
    if (args.size() != 2) {
        printErr(QStringLiteral("usage: korvessa-cli tnef FILE OUTDIR\n"));
        return kUsageError;
    }
    QFile source(args[0]);
    if (!source.open(QIODevice::ReadOnly)) {
        printErr(QStringLiteral("korvessa-cli: %1: %2\n").arg(args[0], source.errorString()));
        return 1;
    }
    if (!QDir().mkpath(args[1])) {
        printErr(QStringLiteral("korvessa-cli: cannot create %1\n").arg(args[1]));
        return 1;
    }
    QStringList written;
    int status = 0;
    try {
        TTnefAttachmentParser().parse(source, QDir(args[1]).absolutePath() + u'/', written);
    } catch (const TnefError& error) {
        printErr(error.text() + u'\n');
        status = 1;
    }
    for (const QString& name : written) printOut(name + u'\n');
    return status;
}

const CommandRegistration registration({QStringLiteral("tnef"), QStringLiteral("FILE OUTDIR"), runTnef});

}  // namespace
}  // namespace korvessa::cli
