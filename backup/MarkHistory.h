#pragma once
// The identification marks of the backup view: a history of at most 20 marks,
// newest first, kept in "$RNK_Name.Txt".
#include "archive/SearchHistory.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvessa {

class MarkHistory {
public:
    // The lines of "$RNK_Name.Txt", or nothing when there is no such file:
    // then the list offers "【完了】", "【重要】", "【保護】" and an empty entry.
    explicit MarkHistory(const std::optional<QStringList>& storedLines);

    const QStringList& entries() const { return history_.entries(); }
    // The box's text at start: the first stored line, empty without a file.
    QString initialText() const { return initialText_; }

    // Leaving the box with a text.
    void maintain(const QString& text) { history_.maintain(text); }
    // Enter or a double click: low lines ("＿", "_") and blanks are taken out
    // of the trimmed text; an empty result deletes the entry last picked
    // (`RNK_StrNum`). Returns the box's new text.
    QString enter(const QString& boxText, int RNK_StrNum);

    // A mark containing "安全" is answered with this message; the text stays.
    static std::optional<QString> warningFor(const QString& boxText);

private:
    SearchHistory history_;
    QString initialText_;
};

}  // namespace korvessa
