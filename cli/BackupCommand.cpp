// korvessa-cli backup FILE... --to FOLDER: copies files into a backup folder
// under the names the file-processing view gives them, and prints
// "source → target" for each copy.
#include "app/AppFolders.h"
#include "app/IniFile.h"
#include "app/Settings.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "archive/DatabaseFileFormat.h"
#include "archive/TDm_Ldb.h"
#include "backup/ArchiveInUse.h"
#include "backup/BackupRun.h"
#include "cli/CliCommand.h"

#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvessa::cli {
namespace {

// Without a person to ask, an existing backup is never replaced; messages
// go to standard error.
class ConsoleDialogs : public UserDialogs {
public:
    bool askYesNo(const QString&, bool) override {
        ++declined;
        return false;
    }
    void showMessage(const QString& text) override { printErr(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\n'); }
    void setStatusText(const QString&) override {}
    FileChoice chooseFilesToOpen(const FileDialogRequest&) override { return {}; }
    QString chooseFileToSave(const FileDialogRequest&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }

    int declined = 0;
};

const QStringList kDelimiterNames{QStringLiteral("_"), QStringLiteral("-"), QStringLiteral(" "), QStringLiteral("none")};

// The mark the window starts with: the newest of its mark history.
QString storedMark() {
    const std::optional<QStringList> marks =
        readUtf8Lines(AppFolders::forRunningProgram().sideFile(sidefile::RankNames));
    return marks ? marks->value(0).trimmed() : QString();
}

// The window program holds "Semafore" beside the embedded archive it has
// open; a copy of that file taken from outside could catch the engine in
// the middle of a write. The lock is only looked at, never taken.
bool openInTheWindow(const QString& file) {
    if (!readOdsFromHeader(file)) return false;
    const QByteArray semafore = QFile::encodeName(QFileInfo(file).absolutePath() + QStringLiteral("/Semafore"));
    const int fd = ::open(semafore.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

int runBackupVerb(const ParsedArguments& args) {
    BackupNaming naming;
    naming.mark = args.has("--mark") ? args.value("--mark").trimmed() : storedMark();
    if (naming.mark.isEmpty())
        return args.usageError(QStringLiteral("no mark: every name begins with an empty mark, so nothing would be "
                                              "copied; give --mark"));
    naming.header = args.has("--header");
    naming.footer = args.has("--footer");
    naming.date = args.has("--date") ? QDate::fromString(args.value("--date"), QStringLiteral("yyyyMMdd"))
                                     : QDate::currentDate();
    if (!naming.date.isValid()) return args.usageError(QStringLiteral("--date takes yyyymmdd"));
    const qsizetype delimiter = args.has("--delimiter") ? kDelimiterNames.indexOf(args.value("--delimiter")) : 0;
    if (delimiter < 0) return args.usageError(QStringLiteral("--delimiter is one of _, -, a blank, none"));
    naming.Dlmt_Str = delimiterForIndex(int(delimiter));

    const QString folder = args.value("--to");
    ConsoleDialogs dialogs;
    // The archive of the program's settings: on a server of this machine its
    // file is copied under the server's backup lock.
    const AppFolders folders = AppFolders::forRunningProgram();
    Settings settings;
    settings.load(IniFile::load(folders.IniFilePath));
    bool processEnded = false;
    TDm_Ldb dataModule(folders, processEnded);
    dataModule.writesTitleFile = false;
    dataModule.retarget({settings.Ldb_Host1, settings.Ldb_Path1});
    ArchiveInUse archive(dataModule);
    int status = 0;
    for (const QString& file : args.positional()) {
        const QFileInfo source(file);
        if (!source.isFile()) {
            printErr(QStringLiteral("korvessa-cli: %1: no such file\n").arg(file));
            status = 1;
            continue;
        }
        if (!backupTargetName(source.fileName(), naming)) {
            printErr(QStringLiteral("korvessa-cli: %1: its name begins with the mark; not copied\n").arg(file));
            status = 1;
            continue;
        }
        if (openInTheWindow(source.absoluteFilePath())) {
            printErr(QStringLiteral("korvessa-cli: %1: the program's window has this archive open; back it up from "
                                    "its file-processing view, or close the program first\n")
                         .arg(file));
            status = 1;
            continue;
        }
        FileSelection selection;
        selection.selectAll({source.absoluteFilePath()}, dialogs);
        const int declinedBefore = dialogs.declined;
        runBackup(selection, {source.absolutePath(), folder, naming}, dialogs, &archive);
        if (selection.after().isEmpty()) {
            if (dialogs.declined > declinedBefore)
                printErr(QStringLiteral("korvessa-cli: %1: the backup exists; not replaced\n").arg(file));
            status = 1;
            continue;
        }
        printOut(QStringLiteral("%1 → %2\n").arg(file, QFileInfo(folder + u'/' + selection.after().first()).filePath()));
    }
    return status;
}

const CommandRegistration registration(
    {{QStringLiteral("backup"),
      QStringLiteral("Copies files into a backup folder under marked and dated names, never replacing a backup, and "
                     "prints source → target for each copy."),
      {{.name = "FILE", .repeatable = true, .help = "a file to back up"}},
      {{.name = "--to", .value = "FOLDER", .required = true, .help = "the backup folder"},
       {.name = "--mark", .value = "M", .help = "the identification mark (default: the window's current mark)"},
       {.name = "--header", .help = "put the mark in front of the name"},
       {.name = "--footer", .help = "put the date behind the name, before the extension"},
       {.name = "--date", .value = "yyyymmdd", .help = "the date of --footer (default: today)"},
       {.name = "--delimiter", .value = "_|-| |none", .help = "what joins the parts (default: _)"}}},
     runBackupVerb});

}  // namespace
}  // namespace korvessa::cli
