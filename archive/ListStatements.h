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

// Which of the list's indexes the archive has (see archive/ListIndexes.h).
struct ListIndexKinds {
    // The raw table's file-name indexes.
    bool fileName = false;
    // The order indexes whose key is a column's value and then the date.
    bool dateTieBreaks = false;
    // The table of index rows without a raw row, kept by triggers.
    bool missingRawRows = false;
};

// The key of a text column's order when ties are broken by the date: rows
// with equal values come oldest first in the ascending order and newest
// first in the descending one, so that each order is the exact reverse of
// the other. NULL stays before every value and apart from the empty text.
// `field` and `dateField` are SQL expressions.
QString dateTieBrokenKey(const QString& field, const QString& dateField);

struct ListStatement {
    QString text;
    QVariantList values;
};

class ListStatements {
public:
    // `indexes`: what the archive has (archives this program created, or
    // `korvessa-cli reindex`); the statements use what is there.
    ListStatements(ListOrder order, const QString& condition, const QVariantList& values, ListIndexKinds indexes);
    // The rows whose keys a search left in the connection's Search_Hit
    // (see archive/slices/SliceSearch.h): the statements read only those.
    static ListStatements overSearchHits(ListOrder order, ListIndexKinds indexes);

    ListStatement count() const;
    // Every row in the list's order, for reading once.
    ListStatement all() const { return rows(order_.descending, 0, Read::Whole); }
    // The rows for the grid, without the order key, the first `skip` of them
    // left out (the engine skips them without cutting their bodies).
    ListStatement fromFirst(qint64 skip = 0) const { return rows(order_.descending, skip, Read::FromFirst); }
    // The rows in the opposite order, without the body's start (see
    // bodies()). Rows with the same key come in the same order as from the
    // first row: a group of them is reversed by the reader.
    ListStatement fromLast() const { return rows(!order_.descending, 0, Read::FromLast); }
    // The body's start of `count` messages, selected by their ids (bound in
    // order). The engine holds what it cuts from a body until the
    // statement's transaction ends: a long read walks without them.
    static QString bodies(int count);
    // The order key is cut from the body: a long read from the last row
    // back is to be started anew now and then.
    bool keyCutsBodies() const;

private:
    enum class Read { Whole, FromFirst, FromLast };
    ListStatement rows(bool descending, qint64 skip, Read read) const;
    QString ordered(bool descending, Read read) const;
    QString fileNameOrdered(bool descending, Read read) const;
    QString orderKey(int column, const QString& qualifier = QString()) const;
    // What the rows are read from, named MAIL_VIEW.
    QString source() const;

    ListOrder order_;
    // The rows are those whose keys a search left (see overSearchHits()).
    bool overSearchHits_ = false;
    QString condition_;
    QVariantList values_;
    ListIndexKinds indexes_;
};

}  // namespace korvessa
