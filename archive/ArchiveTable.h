#pragma once
// The rows of `MAIL_VIEW` that the archive list shows, in the chosen order and
// under the search filter. Rows are fetched a batch at a time as the grid
// scrolls; the body column carries only the start of each body, so that a
// large archive opens at once.
#include "archive/ArchiveKey.h"
#include "archive/ArchiveListPort.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace korvessa {
class TDm_Ldb;

// The view's columns in their order.
const QStringList& mailViewFields();
// The body column's start; the body indexes of schema/archive.sql use the same
// length, so that the body order is served by them.
inline constexpr int kBodyHeadLength = 100;

class ArchiveListModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Dates in the record's text form, bodies on one line.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Column titles belong to the list, not to one opening of it.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setColumnTitle(int column, const QString& title);

private:
    QStringList titles_ = QStringList(10, QString());
};

// `FDTbl1`: the list's rows, open exactly while the archive list is.
class ArchiveTable : public ArchiveListPort {
public:
    explicit ArchiveTable(TDm_Ldb& dataModule);

    // Opens the connection first when it is closed. False, with `lastError`,
    // when the rows cannot be read.
    bool tryOpen();

    bool isOpen() const override { return active_; }
    void open() override { tryOpen(); }
    void close() override;
    bool hasRows() const override { return model_.rowCount() > 0; }
    bool isFiltered() const override { return !filter_.isEmpty(); }
    void removeFilter() override { setFilter({}, {}); }
    QString lastError() const { return lastError_; }

    // The order as field name plus ":D" or ":A"; "MESSAGE_DATE:D" at first.
    // It outlives closing and opening. An unknown field fails with the
    // error's text and leaves the order as it was.
    QString indexFieldNames() const { return indexFieldNames_; }
    bool setIndexFieldNames(const QString& expression, QString* error);

    // A search condition on the view's columns with its values bound by
    // position; an empty condition shows every row.
    void setFilter(const QString& condition, const QVariantList& values);

    ArchiveListModel& model() { return model_; }
    // The rows as the list shows them. `forwardOnly` for reading them once
    // from first to last.
    std::optional<QSqlQuery> selectRows(bool forwardOnly, QString* error) const;
    std::optional<ArchiveKey> keyAt(int row) const;
    QVariant fieldAt(int row, const QString& field) const;

private:
    QString selectText() const;

    TDm_Ldb& dataModule_;
    ArchiveListModel model_;
    bool active_ = false;
    QString indexFieldNames_ = QStringLiteral("MESSAGE_DATE:D");
    QString filter_;
    QVariantList filterValues_;
    QString lastError_;
};

}  // namespace korvessa
