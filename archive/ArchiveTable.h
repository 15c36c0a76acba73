#pragma once
// The rows of `MAIL_VIEW` that the archive list shows, in the chosen order and
// under the search filter. The model reads the rows a page at a time as the
// grid needs them; the body column carries only the start of each body, so
// that a large archive opens at once.
#include "archive/ArchiveKey.h"
#include "archive/ArchiveListModel.h"
#include "archive/ArchiveListPort.h"
#include "archive/ArchiveSearch.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

namespace korvessa {
class TDm_Ldb;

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
    bool isFiltered() const override { return !filter_.isEmpty() || search_.has_value(); }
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
    // The archive search: run again each time the rows are opened or
    // selected, by the quickest way the archive allows.
    void setSearch(const SearchConditions& conditions);

    ArchiveListModel& model() { return model_; }
    // The rows as the list shows them, the view's ten columns first.
    // `forwardOnly` for reading them once from first to last.
    std::optional<QSqlQuery> selectRows(bool forwardOnly, QString* error);
    std::optional<ArchiveKey> keyAt(int row) const;
    QVariant fieldAt(int row, const QString& field) const;

private:
    ListStatements statements() const;
    // Runs the search, if any. `knownRows` is set when the search counted
    // its rows. False, with `error`, when the search failed.
    bool prepareRows(std::optional<int>* knownRows, QString* error);

    TDm_Ldb& dataModule_;
    ArchiveListModel model_;
    bool active_ = false;
    QString indexFieldNames_ = QStringLiteral("MESSAGE_DATE:D");
    QString filter_;
    QVariantList filterValues_;
    std::optional<SearchConditions> search_;
    // The search left its rows' keys on the connection.
    bool overSearchHits_ = false;
    // The filter changed since the rows were counted.
    bool countStale_ = true;
    QString lastError_;
};

}  // namespace korvessa
