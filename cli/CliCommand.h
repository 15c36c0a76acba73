#pragma once
// The verbs of korvessa-cli. Each verb lives in its own file and registers
// itself here; main() only dispatches.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace korvessa::cli {

struct CliCommand {
    QString name;
    QString usage;  // one line: arguments and options
    // `args` are the arguments after the verb; returns the exit status.
    std::function<int(const QStringList& args)> run;
};

std::vector<CliCommand>& commandRegistry();

struct CommandRegistration {
    explicit CommandRegistration(CliCommand command) { commandRegistry().push_back(std::move(command)); }
};

// Output is UTF-8 whatever the locale says.
void printOut(const QString& text);
void printErr(const QString& text);

// Exit status for wrong usage.
inline constexpr int kUsageError = 2;

}  // namespace korvessa::cli
