#pragma once
// The sender's address list: entries in order, each with a check mark. It
// works on the lists the session loaded at start and writes back at close.
#include <QString>
#include <QStringList>
#include <QVector>

namespace korvessa {

class AddressList {
public:
    // Check marks missing for some entries read as unchecked.
    AddressList(QStringList& entries, QVector<bool>& checks);

    int count() const { return static_cast<int>(entries_.size()); }
    const QStringList& entries() const { return entries_; }
    const QString& entry(int index) const { return entries_[index]; }
    bool isChecked(int index) const { return checks_[index]; }
    void setChecked(int index, bool checked) { checks_[index] = checked; }
    void setAllChecked(bool checked);
    bool anyUnchecked() const;
    bool contains(const QString& text) const { return entries_.contains(text); }

    void append(const QString& text);  // unchecked
    void remove(int index);
    void exchange(int first, int second);  // texts and check marks together
    void replaceAll(const QStringList& entries);  // all unchecked

private:
    QStringList& entries_;
    QVector<bool>& checks_;
};

}  // namespace korvessa
