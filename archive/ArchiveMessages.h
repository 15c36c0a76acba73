/*
 * Holds the exact texts the archive commands show the user, as inline constants so that each file
 * including them shares one definition; the texts with %1 or %2 are in QString::arg form.
 */
#pragma once
// What the archive commands say to the user, word for word.
#include <QString>

namespace korvessa::archivetext {

inline const QString Registering = QStringLiteral("DB更新中です");
inline const QString Registered = QStringLiteral("DB更新が完了しました");
inline const QString IndexRowFailed = QStringLiteral("更新できませんでした(Message_IdxTbl)");
inline const QString RawRowFailed = QStringLiteral("UPdate できませんでした(Message_DatTBL)");
inline const QString SetDatabaseFile = QStringLiteral("データベースファイルを設定してください");
inline const QString Loading = QStringLiteral("メッセージを読込中です -- お待ちください");
inline const QString ShowRowUnreadable = QStringLiteral("データベースデータError");
// Differs from the show text only in the case of its last word, so the two stay separate
// constants.
inline const QString ExportRowUnreadable = QStringLiteral("データベースデータerror");
// Our own words around what the system reports (%2).
inline const QString DateUnreadable = QStringLiteral("'%1' は日付と時刻として読めません");
// %1 is shown in double quotes, before the system's report in %2.
inline const QString RawFileUnopenable = QStringLiteral("ファイルを開けません: \"%1\" %2");
inline const QString RawFileUnreadable = QStringLiteral("ファイルを読めません: \"%1\" %2");
inline const QString SlicesNotBuilt =
    QStringLiteral("DB更新は完了しました。本文検索の索引は作成できませんでした(検索結果は変わりません): %1");
// Same shape as the raw file texts: the quoted %1, then %2.
inline const QString WorkCopyUnwritable = QStringLiteral("ファイルを作成できません: \"%1\" %2");
inline const QString Saved = QStringLiteral("保存完了");
inline const QString CopyFailed = QStringLiteral("Error executing copyFile %1");
inline const QString DeleteCancelled = QStringLiteral("削除処理をキャンセルしました");
inline const QString Deleted = QStringLiteral("メッセージデータを削除しました");
inline const QString DeleteFailed = QStringLiteral("削除できませんでした。");
inline const QString DeleteQuestion = QStringLiteral("このメールデータを削除しますか?");

}  // namespace korvessa::archivetext
