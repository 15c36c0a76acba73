#pragma once
// The questions and checks before a send run that the window asks; the
// command-line tool states its choices up front and skips them.
#include "sender/delivery/MessageDelivery.h"
#include "sender/delivery/SendRun.h"

namespace korvessa {
class UserDialogs;

inline const QString kSmtpRunQuestion = QStringLiteral("[SMTP送信ボタン］がおされました\r\nこのまま処理を続けますか?");
inline const QString kMailerRunQuestion =
    QStringLiteral("[メーラーから送信ボタン］がおされました\r\nこのまま処理を続けますか?");
inline const QString kBlankSubjectQuestion = QStringLiteral("Subject が空白です\r\nこのまま送信しますか?");
inline const QString kNoRecipientsMessage = QStringLiteral("送信先アドレスが選択されていません");

// True when the run may start.
bool confirmSmtpRun(const SendRequest& request, UserDialogs& dialogs);
bool confirmMailerRun(const SendRequest& request, const MessageDelivery& delivery, UserDialogs& dialogs);

}  // namespace korvessa
