/*
 * Keeps search texts newest first, with at most kMaxEntries entries. Entering a text moves it to
 * the front, and entering an empty box drops the entry last picked.
 */
#include "archive/SearchHistory.h"

namespace korvessa {

SearchHistory::SearchHistory(QStringList entries) : entries_(std::move(entries)) {
    while (entries_.size() > kMaxEntries) entries_.removeLast();
}

void SearchHistory::maintain(const QString& text) {
    entries_.prepend(text);
    // After the prepend, only the first older copy is removed; further duplicates read from a file
    // stay.
    for (qsizetype i = 1; i < entries_.size(); ++i) {
        if (entries_[i] == entries_[0]) {
            entries_.removeAt(i);
            break;
        }
    }
    // Construction caps the list and each call adds at most one net entry, so removing one is
    // enough.
    if (entries_.size() > kMaxEntries) entries_.removeAt(kMaxEntries);
}

QString SearchHistory::enter(const QString& boxText, int lastPickedIndex) {
    QString text = boxText;
    // Every ASCII space is dropped, not only the outer ones, so " a b " becomes "ab".
    if (text.contains(u' ')) text = text.trimmed().remove(u' ');
    if (text.isEmpty()) {
        // An out-of-range or -1 index removes nothing.
        if (lastPickedIndex >= 0 && lastPickedIndex < entries_.size()) entries_.removeAt(lastPickedIndex);
        return text;
    }
    maintain(text);
    return entries_.first();
}

}  // namespace korvessa
