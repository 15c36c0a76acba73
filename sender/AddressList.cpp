/*
 * Holds references to the caller's entry list and check list and keeps them the same length, so
 * each change to one is mirrored in the other. Both lists must outlive the object.
 */
#include "sender/AddressList.h"

#include <algorithm>

namespace korvessa {

AddressList::AddressList(QStringList& entries, QVector<bool>& checks) : entries_(entries), checks_(checks) {
    // Pads missing check marks with false and drops any extra ones.
    checks_.resize(entries_.size());
}

void AddressList::setAllChecked(bool checked) {
    std::fill(checks_.begin(), checks_.end(), checked);
}

bool AddressList::anyUnchecked() const {
    return std::find(checks_.begin(), checks_.end(), false) != checks_.end();
}

void AddressList::append(const QString& text) {
    entries_.append(text);
    checks_.append(false);
}

void AddressList::remove(int index) {
    entries_.removeAt(index);
    checks_.removeAt(index);
}

void AddressList::exchange(int first, int second) {
    entries_.swapItemsAt(first, second);
    checks_.swapItemsAt(first, second);
}

void AddressList::replaceAll(const QStringList& entries) {
    entries_ = entries;
    checks_ = QVector<bool>(entries.size(), false);
}

}  // namespace korvessa
