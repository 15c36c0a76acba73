#pragma once
// A drop-down history of at most 20 texts, newest first.
#include <QString>
#include <QStringList>

namespace korvessa {

class SearchHistory {
public:
    static constexpr int kMaxEntries = 20;

    SearchHistory() = default;
    explicit SearchHistory(QStringList entries);

    const QStringList& entries() const { return entries_; }
    // Puts `text` on top and drops its older copy (the first equal one, letter
    // case significant) and whatever falls beyond the twentieth place.
    void maintain(const QString& text);
    // Enter or a double click in the box: blanks are removed from the text;
    // an empty text deletes the entry last picked from the list. Returns the
    // box's new text.
    QString enter(const QString& boxText, int lastPickedIndex);

private:
    QStringList entries_;
};

}  // namespace korvessa
