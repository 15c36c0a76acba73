#pragma once
// The verbs of korvessa-cli. Each verb lives in its own file with the table of
// its options and registers itself here; main() only dispatches.
#include "cli/OptionTable.h"

#include <QString>
#include <functional>
#include <vector>

namespace korvessa::cli {

struct CliCommand {
    VerbTable table;
    // Called with arguments that fit the table; returns the exit status.
    std::function<int(const ParsedArguments& args)> run;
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
