#pragma once
// The rows of `MAIL_VIEW` that the archive list shows, in the chosen order and
// under the search filter. Rows are fetched a batch at a time as the grid
// scrolls; the body column carries only the start of each body, so that a
// large archive opens at once.
#include "archive/ArchiveKey.h"

#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace korvessa {
class TDm_Ldb;

// The view's columns in their order.
const QStringList& mailViewFields();
inline constexpr int kBodyHeadLength = 100;

class ArchiveListModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Dates in the record's text form, bodies on one line.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

class ArchiveTable {
public:
    explicit ArchiveTable(TDm_Ldb& dataModule);

    // Opens the connection first when it is closed. False, with `lastError`,
    // when the rows cannot be read.
    bool open();
    void close();
    bool isActive() const { return active_; }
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
    // True when the open view holds at least one row.
    bool hasRows() const { return model_.rowCount() > 0; }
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
