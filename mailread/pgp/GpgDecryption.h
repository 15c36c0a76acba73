#pragma once
// One decryption from start to end: the program check, the private input
// and output files, the run and its outcome told to the user.
#include "app/AppFolders.h"
#include "mailread/pgp/GpgRunner.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace korvessa {
class GpgWorkFiles;
class ParameterTable;
class UserDialogs;

namespace gpgtext {
inline const QString Gpg2PathNotSet = QStringLiteral("GPG2.exeのパス設定をしてください");
inline const QString GpgPathNotSet = QStringLiteral("GPG.exeのパス設定をしてください");
inline const QString Starting = QStringLiteral(
    "［GnuPGP]復号処理エージェント起動中です -- お待ちください（起動に長時間がかかる場合があります）");
inline const QString StartingForAttachment = QStringLiteral(
    "［GnuPGP]復号処理エージェント起動中です -- お待ちください(起動に長時間がかかる場合があります)");
inline const QString Done = QStringLiteral("復号完了");
inline const QString Busy = QStringLiteral("［GnuPGP]復号処理中です -- 終わってから実行してください");
inline const QString NoOutput = QStringLiteral("復号できませんでした");
inline const QString NotEncrypted = QStringLiteral("このデータはGPG暗号化データではありません");
inline const QString NotEncryptedFile = QStringLiteral("暗号化ファイルではありません");
inline const QString AlreadyDecrypted = QStringLiteral("復号済みです");
}  // namespace gpgtext

// The ParameterTable values the decryption reads.
QString gpgProgramPath(const ParameterTable& parameters);
// "DLMTDStr1", after writing the defaults of both delimiters into the table
// when they are not set.
QString bodyDelimiter(ParameterTable& parameters);

class GpgDecryption {
public:
    enum class Outcome {
        NoProgram,  // GPGPath does not name a file; the user has been told
        Failed,     // gpg gave no output; the user has been told why
        Decrypted,
    };
    using InputWriter = std::function<bool(const QString& path, QString& error)>;

    GpgDecryption(const ParameterTable& parameters, AppFolders folders, UserDialogs& dialogs);

    GpgRunner& runner() { return runner_; }
    const AppFolders& folders() const { return folders_; }

    // True, with a status text, while another decryption waits: two runs at
    // once would wait on one flag and one watchdog.
    bool refuseWhileWaiting();
    // Creates the private input file and fills it through `write`; a failure
    // is shown (the system's text) and gives false.
    bool prepareInput(const GpgWorkFiles& files, const InputWriter& write);
    // An InputWriter that writes `bytes`.
    static InputWriter bytesWriter(const QByteArray& bytes);

    // Decrypts the prepared input. On success `onOutput` receives the
    // decrypted bytes, and "復号完了" follows once it has shown them.
    // `pathMessage` is the text for a missing program. The status text is
    // emptied at the end.
    Outcome run(const GpgWorkFiles& files, const QString& pathMessage, const QString& statusText,
                const std::function<void(const QByteArray&)>& onOutput);

private:
    const ParameterTable& parameters_;
    AppFolders folders_;
    UserDialogs& dialogs_;
    GpgRunner runner_;
};

}  // namespace korvessa
