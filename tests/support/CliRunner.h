#pragma once
// Runs the built korvessa-cli as a user would, with Japanese local time.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace korvessa::test {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `input` is written to the tool's standard input.
CliRun runCli(const QStringList& args, const QByteArray& input = {},
              const QProcessEnvironment& extraEnv = QProcessEnvironment());

}  // namespace korvessa::test
