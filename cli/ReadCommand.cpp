// korvessa-cli read FILE [--json]: what the window shows of one mail file
// (.eml or Outlook .msg).
#include "app/AppFolders.h"
#include "app/IniFile.h"
#include "app/Settings.h"
#include "archive/MessageForArchive.h"
#include "cli/CliCommand.h"
#include "cli/RecordOutput.h"

#include <QFileInfo>

namespace korvessa::cli {
namespace {

int runRead(const ParsedArguments& args) {
    Settings settings;
    settings.load(IniFile::load(AppFolders::forRunningProgram().IniFilePath));

    const QString path = args.positional().first();
    const QFileInfo file(path);
    if (!file.exists() || file.isDir()) {
        printErr(QStringLiteral("korvessa-cli: %1 is %2\n")
                     .arg(path, file.isDir() ? QStringLiteral("a folder") : QStringLiteral("missing")));
        return 1;
    }
    QString error;
    const std::optional<ShownMessage> shown = readShownMessage(path, settings.parameters.mailAccounts(), error);
    if (!shown) {
        printErr(QStringLiteral("korvessa-cli: %1 is not a mail file\n%2\n").arg(path, error));
        return 1;
    }
    printOut(recordAs(args.has(kJsonOption.name), *shown));
    return 0;
}

const CommandRegistration registration(
    {{QStringLiteral("read"),
      QStringLiteral("Prints the bibliographic record, the body and HTML texts and the parts of a mail file "
                     "(.eml or Outlook .msg)."),
      {{.name = "FILE", .help = "the mail file"}},
      {kJsonOption}},
     runRead});

}  // namespace
}  // namespace korvessa::cli
