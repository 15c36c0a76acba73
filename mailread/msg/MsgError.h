#pragma once
// The one kind of failure the .msg reader raises. Its text is shown to the
// user as it stands, so every text lives here once.
#include <QString>
#include <stdexcept>

namespace korvessa {

namespace msgtext {
inline constexpr char kNotAnItem[] = "Outlookのメッセージファイル(.msg)ではありません";
inline constexpr char kDamaged[] = "Outlookのメッセージファイルが壊れています";
inline constexpr char kRtfDamaged[] = "本文(圧縮RTF)が壊れています";
inline constexpr char kNoAttachmentData[] = "この添付ファイルにはデータがありません(リンクのみの添付)";
inline constexpr char kWriteFailed[] = "添付ファイルを書き込めませんでした";
}  // namespace msgtext

class MsgError : public std::runtime_error {
public:
    // `detail` (a path, the system's reason) follows the text on a line of its own.
    explicit MsgError(const char* text, const QString& detail = {})
        : MsgError(detail.isEmpty() ? QString::fromUtf8(text) : QString::fromUtf8(text) + u'\n' + detail) {}
    const QString& text() const { return text_; }

private:
    explicit MsgError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text_;
};

}  // namespace korvessa
