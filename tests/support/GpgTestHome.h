#pragma once
// A throw-away GnuPG home for one test: GNUPGHOME points at it, the test keys
// of the shared samples are imported, and the agent is asked for no
// passphrase dialog (the passphrase comes from a file). The agent started
// for it is stopped at the end.
#include "tests/support/TestEnvironment.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace korvessa::test {

// The sample key of the notmuch corpus (no passphrase) and the Horde key
// (passphrase "Secret").
QString notmuchSecretKey();
QString hordeSecretKey();
inline const QString kNotmuchKeyUser = QStringLiteral("test_suite@notmuchmail.org");

class GpgTestHome {
public:
    GpgTestHome();
    ~GpgTestHome();
    QString path() const { return dir_.path(); }
    // The passphrase the agent is given from now on (at first "Secret").
    void setPassphrase(const QByteArray& passphrase);

    // Runs gpg in this home with `arguments`; its output, or fails the test.
    QByteArray gpg(const QStringList& arguments, const QByteArray& input = {}) const;
    // `plain` encrypted to the notmuch key, armoured.
    QByteArray encryptToNotmuchKey(const QByteArray& plain) const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<ScopedEnv> env_;
};

// The armoured block of a sample mail or file under eml/.
QByteArray armourOf(const QString& sample);

}  // namespace korvessa::test
