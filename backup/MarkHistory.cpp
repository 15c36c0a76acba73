/*
 * Keeps the mark box's history. It starts from the stored lines, or from three marks and an empty
 * entry. Non-empty text entered is passed to maintain, and the first entry afterwards is returned;
 * empty text is left to the history's own enter with RNK_StrNum.
 */
#include "backup/MarkHistory.h"

namespace korvessa {
namespace {

QStringList startEntries(const std::optional<QStringList>& storedLines) {
    if (storedLines) return *storedLines;
    return {QStringLiteral("【完了】"), QStringLiteral("【重要】"), QStringLiteral("【保護】"), QString()};
}

}  // namespace

MarkHistory::MarkHistory(const std::optional<QStringList>& storedLines)
    : history_(startEntries(storedLines)), initialText_(storedLines ? storedLines->value(0) : QString()) {}

QString MarkHistory::enter(const QString& boxText, int RNK_StrNum) {
    QString text = boxText.trimmed();
    // Underscores and spaces of both widths are removed anywhere in the text. For example, "【完了】
    // _A" becomes "【完了】A".
    text.remove(u'＿').remove(u'_').remove(u' ').remove(u'　');
    if (!text.isEmpty()) {
        history_.maintain(text);
        return entries().first();
    }
    // The list keeps its own copy; the history decides what an empty
    // text deletes.
    return history_.enter(QString(), RNK_StrNum);
}

std::optional<QString> MarkHistory::warningFor(const QString& boxText) {
    if (boxText.contains(QStringLiteral("安全"))) return QStringLiteral("安全は使いません");
    return std::nullopt;
}

}  // namespace korvessa
