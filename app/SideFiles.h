#pragma once
// The plain-text side files beside the settings file. Lists are written as
// UTF-8 with a byte-order mark and CR LF after every line, the way the Windows
// program writes them, and always through a temporary file and a rename.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvessa {

namespace sidefile {
inline const QString FormTitle = QStringLiteral("$FormTitle.txt");
inline const QString MailAddressList = QStringLiteral("$MailAddressList.txt");
inline const QString MaskList = QStringLiteral("$MSK_List.Txt");
inline const QString RankNames = QStringLiteral("$RNK_Name.Txt");
inline const QString MailBody = QStringLiteral("$MailBody.rtf");
inline const QString SmtpPassCode = QStringLiteral("$SMTPPass_Code");
inline const QString SubjectKeywords = QStringLiteral("$Subject_KeyStr.Txt");
inline const QString SenderKeywords = QStringLiteral("$Sender_KeyStr.Txt");
inline const QString BodyKeywords = QStringLiteral("$MsgBody_KeyStr.Txt");
}  // namespace sidefile

std::optional<QByteArray> readFileBytes(const QString& path);

// Lines of a text: line breaks (CR LF or LF) end lines; a final break does not
// start another line.
QStringList splitLines(const QString& text);
// Lines as the Windows program writes them: CR LF after every line.
QString joinLines(const QStringList& lines);

// UTF-8, with or without a byte-order mark.
std::optional<QStringList> readUtf8Lines(const QString& path);
// UTF-8 or UTF-16 when the file starts with a byte-order mark, else CP932.
std::optional<QStringList> readBomOrCp932Lines(const QString& path);
// Whatever the file holds: byte-order mark, ISO-2022-JP, UTF-8, else CP932.
std::optional<QStringList> readDetectedLines(const QString& path);
bool writeUtf8Lines(const QString& path, const QStringList& lines);

// "$FormTitle.txt": the window title as one line.
QString readFormTitle(const QString& folder);
bool writeFormTitle(const QString& folder, const QString& title);

}  // namespace korvessa
