/*
 * Sets up per-test environment variables and file helpers. ScopedEnv sets a variable for the
 * lifetime of the object and then restores it. TemporaryHome uses two of them to point the XDG
 * config variables into its temporary folder, and it creates the folders the program looks in.
 */
#include "tests/support/TestEnvironment.h"

#include "app/AppFolders.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

namespace korvessa::test {

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), old_(qgetenv(name)), hadOld_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_) qputenv(name_.constData(), old_);
    else qunsetenv(name_.constData());
}

TemporaryHome::TemporaryHome()
    : configHome_("XDG_CONFIG_HOME", QByteArray()), configDirs_("XDG_CONFIG_DIRS", QByteArray()) {
    // The members above saved the originals with an empty value; the real paths are set here, and
    // destruction restores the originals before the temporary folder is removed.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configDirs()));
    QDir().mkpath(configHome());
    QDir().mkpath(configDirs());
    QDir().mkpath(programFolder());
}

QString TemporaryHome::makePerUserFolder() const {
    const QString folder = AppFolders::perUserFolder();
    QDir().mkpath(folder);
    return folder;
}

QString TemporaryHome::makeAllUsersFolder() const {
    const QString folder = AppFolders::allUsersFolder();
    QDir().mkpath(folder);
    return folder;
}

QString testData(const QString& relative) {
    // KORVESSA_TESTDATA is a build-time path; e.g. rubyMailSample("multi_charset/japanese.eml")
    // resolves to eml/mikel-mail/spec/fixtures/emails/multi_charset/japanese.eml under it.
    return QStringLiteral(KORVESSA_TESTDATA) + u'/' + relative;
}

QString rubyMailSample(const QString& relative) {
    return testData(QStringLiteral("eml/") + kRubyMailFixtures + relative);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A non-fatal check: the test goes on and an unreadable file yields empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A fatal assertion here returns only from writeAll, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace korvessa::test
