#pragma once
// The one kind of failure the .msg reader raises. Its text is shown to the
// user as it stands, so every text lives here once.
#include "mailread/ReaderError.h"

namespace korvessa {

namespace msgtext {
inline constexpr char kNotAnItem[] = "Outlookのメッセージファイル(.msg)ではありません";
inline constexpr char kDamaged[] = "Outlookのメッセージファイルが壊れています";
inline constexpr char kRtfDamaged[] = "本文(圧縮RTF)が壊れています";
inline constexpr char kNoAttachmentData[] = "この添付ファイルにはデータがありません(リンクのみの添付)";
inline constexpr char kWriteFailed[] = "添付ファイルを書き込めませんでした";
}  // namespace msgtext

class MsgError : public ReaderError {
public:
    // `detail` (a path, the system's reason) follows the text on a line of its own.
    explicit MsgError(const char* text, const QString& detail = {})
        : ReaderError(detail.isEmpty() ? QString::fromUtf8(text) : QString::fromUtf8(text) + u'\n' + detail) {}
};

}  // namespace korvessa
