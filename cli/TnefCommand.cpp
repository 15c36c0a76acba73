// korvessa-cli tnef FILE OUTDIR: unpacks a TNEF stream (winmail.dat) into
// OUTDIR and prints the name of every file written, in order.
#include "cli/CliCommand.h"
#include "mailread/tnef/TnefAttachmentParser.h"
#include "mailread/tnef/TnefError.h"

#include <QDir>
#include <QFile>

namespace korvessa::cli {
namespace {

// FILE is opened and OUTDIR is created with any missing parents before unpacking starts; each
// failure prints a message and returns 1.
int runTnef(const ParsedArguments& args) {
    // Indexing relies on the parser having supplied both positional arguments.
    const QString file = args.positional()[0];
    const QString outDir = args.positional()[1];
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        printErr(QStringLiteral("korvessa-cli: %1: %2\n").arg(file, source.errorString()));
        return 1;
    }
    if (!QDir().mkpath(outDir)) {
        printErr(QStringLiteral("korvessa-cli: cannot create %1\n").arg(outDir));
        return 1;
    }
    QStringList written;
    int status = 0;
    try {
        // The folder is passed as an absolute path that ends in '/', so the parser gets a
        // ready-made prefix for the names it writes.
        TTnefAttachmentParser().parse(source, QDir(outDir).absolutePath() + u'/', written);
    } catch (const TnefError& error) {
        printErr(error.text() + u'\n');
        // The names written before the error are still printed below, so partial output is
        // reported even when the status is 1.
        status = 1;
    }
    for (const QString& name : written) printOut(name + u'\n');
    return status;
}

const CommandRegistration registration(
    {{QStringLiteral("tnef"),
      QStringLiteral("Unpacks a TNEF stream (winmail.dat) and prints the name of every file written, in order."),
      {{.name = "FILE", .help = "the TNEF stream"}, {.name = "OUTDIR", .help = "the folder to write into"}},
      {}},
     runTnef});

}  // namespace
}  // namespace korvessa::cli
