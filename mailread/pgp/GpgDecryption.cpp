/*
 * Runs one gpg decryption for the message view. It reads the program path and the delimiters from
 * the parameter table, fills the private input file through an InputWriter, and hands the work to
 * GpgRunner. It then tells the user the outcome through UserDialogs. A caller is expected to check
 * refuseWhileWaiting, then prepareInput, then run.
 */
#include "mailread/pgp/GpgDecryption.h"

#include "app/ParameterTable.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "mailread/pgp/DelimitedBodyText.h"
#include "mailread/pgp/GpgWorkFiles.h"

#include <QFile>
#include <QFileInfo>

namespace korvessa {
namespace {

const QString kGpgPathKey = QStringLiteral("GPGPath");

// An empty value or kDummyData counts as unset: the fallback is written into the table and
// returned.
QString setOrDefault(ParameterTable& parameters, const QString& key, const QString& fallback) {
    const QString value = parameters.value(key);
    if (!value.isEmpty() && value != kDummyData) return value;
    parameters.setValue(key, fallback);
    return fallback;
}

}  // namespace

QString gpgProgramPath(const ParameterTable& parameters) {
    const QString value = parameters.value(kGpgPathKey).trimmed();
    // The path is trimmed, and the placeholder counts as no path at all.
    return value == kDummyData ? QString() : value;
}

QString bodyDelimiter(ParameterTable& parameters) {
    // Both delimiters get their defaults in the table, but only the first one is returned.
    const QString delimiter = setOrDefault(parameters, QStringLiteral("DLMTDStr1"), kDefaultDelimiter1);
    setOrDefault(parameters, QStringLiteral("DLMTDStr2"), kDefaultDelimiter2);
    return delimiter;
}

GpgDecryption::GpgDecryption(const ParameterTable& parameters, AppFolders folders, UserDialogs& dialogs)
    : parameters_(parameters), folders_(std::move(folders)), dialogs_(dialogs), runner_(dialogs) {}

GpgDecryption::InputWriter GpgDecryption::bytesWriter(const QByteArray& bytes) {
    // The bytes are captured by value, so the writer does not depend on the caller's array staying
    // alive.
    return [bytes](const QString& path, QString& error) {
        QFile file(path);
        // A short write counts as a failure, just like a failed open.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()) return true;
        error = file.errorString();
        return false;
    };
}

bool GpgDecryption::refuseWhileWaiting() {
    if (!runner_.isWaiting()) return false;
    dialogs_.setStatusText(gpgtext::Busy);
    return true;
}

bool GpgDecryption::prepareInput(const GpgWorkFiles& files, const InputWriter& write) {
    QString error;
    // Invalid work files report their own error. When creating or writing the input fails, the
    // text that call put in `error` is shown, or the generic NoOutput text if it left none.
    if (!files.isValid()) error = files.errorString();
    else if (files.createInput(error) && write(files.input(), error)) return true;
    dialogs_.showMessage(error.isEmpty() ? gpgtext::NoOutput : error);
    return false;
}

GpgDecryption::Outcome GpgDecryption::run(const GpgWorkFiles& files, const QString& pathMessage,
                                          const QString& statusText,
                                          const std::function<void(const QByteArray&)>& onOutput) {
    const QString program = gpgProgramPath(parameters_);
    // The path must name an existing file, not just be set.
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        dialogs_.showMessage(pathMessage);
        return Outcome::NoProgram;
    }
    const GpgRun gpg = runner_.WaitForDecryption(program, files.output(), files.input(), statusText);
    // After a timeout the output file is not read at all.
    const std::optional<QByteArray> output = gpg.timedOut ? std::nullopt : files.readOutput();
    dialogs_.setStatusText(QString());
    // When gpg reports failure but its output file can still be read, the diagnostics are shown
    // and the output is still handed on, followed by Done.
    if (!output || !gpg.succeeded()) {
        // The watchdog has told the user already; otherwise gpg's own words
        // say what went wrong (no key, bad passphrase, damaged armour).
        if (!gpg.timedOut) dialogs_.showMessage(gpg.diagnostics.isEmpty() ? gpgtext::NoOutput : gpg.diagnostics);
        if (!output) return Outcome::Failed;
    }
    onOutput(*output);
    dialogs_.showMessage(gpgtext::Done);
    return Outcome::Decrypted;
}

}  // namespace korvessa
