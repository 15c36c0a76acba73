/*
 * Builds a throwaway GnuPG home for the tests and imports the two sample secret keys into it. It
 * makes a short directory under /tmp that only the owner can use and points GNUPGHOME at it for
 * the object's lifetime. It writes a config that runs gpg in batch with loopback pinentry and
 * reads the passphrase from a file. gpg() runs the gpg binary with the given input and expects
 * exit code 0. setPassphrase rewrites the file that config reads, so a test can change it between
 * calls, and the destructor stops the agent started under this home.
 */
#include "tests/support/GpgTestHome.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace korvessa::test {

QString notmuchSecretKey() {
    return testData(QStringLiteral("eml/notmuch/test/openpgp4-secret-key.asc"));
}

QString hordeSecretKey() {
    return testData(QStringLiteral("eml/horde-crypt/test/Horde/Crypt/fixtures/pgp_private.asc"));
}

GpgTestHome::GpgTestHome()
    : dir_(QStringLiteral("/tmp/kvgpg-XXXXXX")) {  // short: the agent's socket path has a length limit
    env_ = std::make_unique<ScopedEnv>("GNUPGHOME", QFile::encodeName(dir_.path()));
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Written before gpg.conf names this file and before the imports below run gpg.
    setPassphrase("Secret");
    // Only here: the program itself passes no such option, so that the
    // user's agent asks through its own dialog.
    writeAll(dir_.filePath(QStringLiteral("gpg.conf")),
             "batch\npinentry-mode loopback\ntrust-model always\npassphrase-file " +
                 QFile::encodeName(dir_.filePath(QStringLiteral("passphrase"))) + "\n");
    // A cache lifetime of 0 keeps the agent from holding a passphrase, so each use reads the
    // passphrase file as it stands at that moment.
    writeAll(dir_.filePath(QStringLiteral("gpg-agent.conf")), "allow-loopback-pinentry\ndefault-cache-ttl 0\n");
    gpg({QStringLiteral("--import"), notmuchSecretKey()});
    gpg({QStringLiteral("--import"), hordeSecretKey()});
}

void GpgTestHome::setPassphrase(const QByteArray& passphrase) {
    writeAll(dir_.filePath(QStringLiteral("passphrase")), passphrase + "\n");
}

GpgTestHome::~GpgTestHome() {
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
}

QByteArray GpgTestHome::gpg(const QStringList& arguments, const QByteArray& input) const {
    QProcess process;
    process.start(QStringLiteral("gpg"), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A run that times out or fails is reported only through this exit code check; the output read
    // below is returned either way.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QByteArray GpgTestHome::encryptToNotmuchKey(const QByteArray& plain) const {
    return gpg({QStringLiteral("--armor"), QStringLiteral("--encrypt"), QStringLiteral("--recipient"), kNotmuchKeyUser},
               plain);
}

QByteArray armourOf(const QString& sample) {
    const QByteArray text = readAll(testData(QStringLiteral("eml/") + sample));
    const qsizetype begin = text.indexOf("-----BEGIN PGP MESSAGE-----");
    const QByteArray end = "-----END PGP MESSAGE-----";
    const qsizetype stop = text.indexOf(end, begin);
    EXPECT_GE(begin, 0);
    EXPECT_GT(stop, begin);
    // Cuts from the start of the BEGIN marker through the end of the END marker and adds a
    // newline; if a marker is missing the expectations fail but a slice is still returned.
    return text.mid(begin, stop + end.size() - begin) + "\n";
}

}  // namespace korvessa::test
