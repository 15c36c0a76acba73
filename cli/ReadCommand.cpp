// korvessa-cli read FILE [--json] [--decrypt]: what the window shows of one
// mail file (.eml or Outlook .msg).
#include "app/AppFolders.h"
#include "app/IniFile.h"
#include "app/Settings.h"
#include "archive/MessageForArchive.h"
#include "cli/CliCommand.h"
#include "cli/RecordOutput.h"
#include "mailread/pgp/GpgDecryption.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace korvessa::cli {
namespace {

constexpr OptionRow kDecryptOption{
    .name = "--decrypt",
    .help = "decrypt PGP content through your gpg and its agent; print the body and the decrypted mail's parts"};

// gpg's messages go to stderr; the status is 1 when PGP content stayed
// encrypted.
int printDecrypted(const QString& file, Settings& settings, bool json) {
    QTemporaryDir scratch;
    const DecryptedReading reading = readDecrypted(file, settings, scratch.path());
    for (const QString& message : reading.messages)
        if (message != gpgtext::Done) printErr(message + u'\n');
    printOut(decryptedAs(json, reading));
    return reading.pgpFound && !reading.decrypted ? 1 : 0;
}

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
    // A file that is nothing but armour holds no mail for the parser, yet
    // decrypts to one.
    if (args.has(kDecryptOption.name)) return printDecrypted(path, settings, args.has(kJsonOption.name));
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
      {kJsonOption, kDecryptOption}},
     runRead});

}  // namespace
}  // namespace korvessa::cli
