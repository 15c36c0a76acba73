#pragma once
// A private home for one test: XDG folders pointing into a temporary folder,
// so that the program's data folder rule and files never touch the real ones.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>

namespace korvessa::test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    QByteArray old_;
    bool hadOld_;
};

class TemporaryHome {
public:
    TemporaryHome();
    QString path() const { return dir_.path(); }
    QString configHome() const { return dir_.path() + QStringLiteral("/config"); }
    QString configDirs() const { return dir_.path() + QStringLiteral("/xdg"); }
    QString programFolder() const { return dir_.path() + QStringLiteral("/program"); }
    // Creates the per-user data folder (candidate 1) and returns it.
    QString makePerUserFolder() const;
    QString makeAllUsersFolder() const;

private:
    QTemporaryDir dir_;
    ScopedEnv configHome_;
    ScopedEnv configDirs_;
};

// A path under the shared samples folder.
QString testData(const QString& relative);
// The Ruby mail library's fixtures under eml/, named as that project names
// its test folder.
inline const QString kRubyMailFixtures = QStringLiteral("mikel-mail/spec/fixtures/emails/");
// A path to one of them, e.g. "multi_charset/japanese.eml".
QString rubyMailSample(const QString& relative);
// Reads a whole file; fails the test when it cannot.
QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

}  // namespace korvessa::test
