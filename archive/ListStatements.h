#pragma once
// The statements behind the archive list for one order and one search
// condition: how many rows there are, the rows from the first one on, and
// the rows from the last one back. Each row carries its order key
// (LIST_KEY) and its part (LIST_PART) after the view's ten columns, so that
// rows read from the end can be put in the list's order again.
#include <QString>
#include <QVariantList>

namespace korvessa {

// The view's columns in their order.
const QStringList& mailViewFields();
// The body column's start; the body indexes of schema/archive.sql use the same
// length, so that the body order is served by them.
inline constexpr int kBodyHeadLength = 100;
inline constexpr int kListKeyColumn = 10;
inline constexpr int kListPartColumn = 11;

struct ListOrder {
    int column = 1;
    bool descending = true;
};

struct ListStatement {
    QString text;
    QVariantList values;
};

class ListStatements {
public:
    // `fileNameIndexes`: the archive has the file-name indexes of the raw
    // table (archives this program created, or `korvessa-cli reindex`).
    ListStatements(ListOrder order, const QString& condition, const QVariantList& values, bool fileNameIndexes);

    ListStatement count() const;
    // The rows in the list's order, the first `skip` of them left out.
    ListStatement fromFirst(qint64 skip = 0) const { return rows(order_.descending, skip); }
    // The rows in the opposite order. Rows with the same key come in the
    // same order as in fromFirst(): a group of them is reversed by the reader.
    ListStatement fromLast() const { return rows(!order_.descending, 0); }

private:
    ListStatement rows(bool descending, qint64 skip) const;
    QString ordered(bool descending) const;
    QString fileNameOrdered(bool descending) const;

    ListOrder order_;
    QString condition_;
    QVariantList values_;
    bool fileNameIndexes_;
};

}  // namespace korvessa
