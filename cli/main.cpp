// korvessa-cli: the program's core, scriptable.
#include "app/AppFolders.h"
#include "cli/CliCommand.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

using namespace korvessa::cli;

namespace korvessa::cli {

std::vector<CliCommand>& commandRegistry() {
    static std::vector<CliCommand> commands;
    return commands;
}

void printOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void printErr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

}  // namespace korvessa::cli

namespace {

void printUsage() {
    auto commands = commandRegistry();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    printErr(QStringLiteral("usage: korvessa-cli COMMAND [ARGS]\n\ncommands:\n"));
    for (const CliCommand& c : commands) printErr(QStringLiteral("  %1 %2\n").arg(c.name, c.usage));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("-h")) {
        printUsage();
        return args.isEmpty() ? kUsageError : 0;
    }
    if (const auto failure = korvessa::AppFolders::prepareForRunningProgram())
        printErr(QStringLiteral("korvessa-cli: cannot create the user's folder %1; settings and archive "
                                "stay in the program's folder %2config\n")
                     .arg(*failure, korvessa::AppFolders::forRunningProgram().ProgramFolder));
    const QString verb = args.takeFirst();
    for (const CliCommand& c : commandRegistry())
        if (c.name == verb) return c.run(args);
    printErr(QStringLiteral("korvessa-cli: unknown command \"%1\"\n").arg(verb));
    printUsage();
    return kUsageError;
}
