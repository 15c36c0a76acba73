/*
 * Starts the built korvessa-cli with the system environment plus Tokyo time and any extra
 * variables, writes the given input, and returns its exit code, stdout and stderr.
 */
#include "tests/support/CliRunner.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace korvessa::test {

CliRun runCli(const QStringList& args, const QByteArray& input, const QProcessEnvironment& extraEnv) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TZ", "Asia/Tokyo");
    // Extra variables go in after TZ, so a caller can override it.
    for (const QString& key : extraEnv.keys()) env.insert(key, extraEnv.value(key));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVESSA_BIN_DIR "/korvessa-cli"), args);
    EXPECT_TRUE(p.waitForStarted(10000));
    if (!input.isEmpty()) p.write(input);
    // Closed even when there is no input, so a tool reading stdin sees end of file instead of
    // waiting.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

}  // namespace korvessa::test
