// korvessa-cli read FILE [--json]: the record of one mail file.
#include "app/AppFolders.h"
#include <QFileInfo>
#include "app/IniFile.h"
#include "app/Settings.h"
#include "cli/CliCommand.h"
#include "cli/RecordOutput.h"
#include "mailread/MimeMessageReader.h"
#include "mailread/RecordReader.h"

namespace korvessa::cli {
namespace {

int runRead(const QStringList& args) {
    QStringList files;
    bool json = false;
    for (const QString& a : args) {
        if (a == QStringLiteral("--json")) json = true;
        else files << a;
    }
    if (files.size() != 1) {
        printErr(QStringLiteral("usage: korvessa-cli read FILE [--json]\n"));
        return kUsageError;
    }
    Settings settings;
    settings.load(IniFile::load(AppFolders::forRunningProgram().IniFilePath));

    const QFileInfo file(files.first());
    if (!file.exists() || file.isDir()) {
        printErr(QStringLiteral("korvessa-cli: %1 is %2\n")
                     .arg(files.first(), file.isDir() ? QStringLiteral("a folder") : QStringLiteral("missing")));
        return 1;
    }
    MimeMessageReader reader;
    if (!reader.loadFile(files.first())) {
        printErr(QStringLiteral("korvessa-cli: %1 is not a mail file\n").arg(files.first()));
        return 1;
    }
    const BibliographicRecord record = readRecordFields(reader, settings.parameters.mailAccounts());
    printOut(json ? recordAsJson(record, reader.leafParts()) : recordAsText(record, reader.leafParts()));
    return 0;
}

const CommandRegistration registration({QStringLiteral("read"), QStringLiteral("FILE [--json]"), runRead});

}  // namespace
}  // namespace korvessa::cli
