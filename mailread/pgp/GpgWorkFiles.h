#pragma once
// The input and output files of one decryption: in a folder of their own
// inside the WorkFolder, unique to the run and readable by the user alone
// (they hold plaintext), and removed with that folder whichever way the run
// ends.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace korvessa {

class GpgWorkFiles {
public:
    // `itemName` names the input after the item it came from.
    GpgWorkFiles(const QString& workFolder, const QString& itemName);
    bool isValid() const { return dir_.isValid(); }
    QString errorString() const { return dir_.errorString(); }

    // MLItemFileStr and DcrMLItemFileStr.
    const QString& input() const { return input_; }
    const QString& output() const { return output_; }

    // Creates the input file empty, private to the user; false on failure.
    bool createInput(QString& error) const;
    // The output's content; nothing when gpg wrote none or an empty file.
    std::optional<QByteArray> readOutput() const;

private:
    QTemporaryDir dir_;
    QString input_;
    QString output_;
};

}  // namespace korvessa
