#pragma once
// The key/value rows of the "パラメータ設定" page, stored in section
// "Condition". Rows are fixed; a key missing from the settings file reads as
// "Dummy Data", which every user of a row treats as not set.
#include <QString>
#include <QStringList>
#include <array>

namespace korvessa {

inline const QString kDummyData = QStringLiteral("Dummy Data");

class ParameterTable {
public:
    struct Row {
        QString key;
        QString value;
    };

    ParameterTable();  // the rows with their values before loading

    static const QStringList& keys();
    // The value of a row, or an empty text for an unknown key.
    QString value(const QString& key) const;
    // The value, or `fallback` when the row is "Dummy Data" (not set).
    QString valueOr(const QString& key, const QString& fallback) const;
    void setValue(const QString& key, const QString& value);
    const std::array<Row, 20>& rows() const { return rows_; }

    // MailAccount1 .. MailAccount10 in order.
    QStringList mailAccounts() const;

private:
    std::array<Row, 20> rows_;
};

}  // namespace korvessa
