// korvessa-cli read FILE [--json]: the record of one mail file.
#include "app/AppFolders.h"
#include "app/IniFile.h"
#include "app/Settings.h"
#include "cli/CliCommand.h"
#include "cli/RecordOutput.h"
#include "mailread/MimeMessageReader.h"
#include "mailread/RecordReader.h"

#include <QFileInfo>

namespace korvessa::cli {
namespace {

int runRead(const ParsedArguments& args) {
    Settings settings;
    settings.load(IniFile::load(AppFolders::forRunningProgram().IniFilePath));

    // The FILE row is required and not repeatable, so under the table's rules exactly one
    // positional argument is present.
    const QString path = args.positional().first();
    const QFileInfo file(path);
    // A folder and a missing path get separate messages; both end with status 1 before the file is
    // read as mail.
    if (!file.exists() || file.isDir()) {
        printErr(QStringLiteral("korvessa-cli: %1 is %2\n")
                     .arg(path, file.isDir() ? QStringLiteral("a folder") : QStringLiteral("missing")));
        return 1;
    }
    MimeMessageReader reader;
    if (!reader.loadFile(path)) {
        printErr(QStringLiteral("korvessa-cli: %1 is not a mail file\n").arg(path));
        return 1;
    }
    // The mail accounts from the program's settings are passed along, which is why the settings
    // are loaded even for a single file.
    const BibliographicRecord record = readRecordFields(reader, settings.parameters.mailAccounts());
    // --json selects the JSON object; the leaf parts come from the same reader as the record.
    printOut(recordAs(args.has(kJsonOption.name), record, reader.leafParts()));
    return 0;
}

const CommandRegistration registration(
    {{QStringLiteral("read"),
      QStringLiteral("Prints the bibliographic record and the MIME parts of a mail file."),
      {{.name = "FILE", .help = "the mail file"}},
      {kJsonOption}},
     runRead});

}  // namespace
}  // namespace korvessa::cli
