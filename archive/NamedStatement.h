#pragma once
// One statement with named parameters, bound from a table of values by the
// names the statement text uses.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

namespace korvessa {

class NamedStatement {
public:
    NamedStatement(const QSqlDatabase& db, const QString& text);
    // Prepares, binds every ":name" of the text from `values` and executes.
    bool exec(const QVariantMap& values);
    QSqlQuery& query() { return query_; }
    // The engine's own words for the last failure.
    QString engineErrorText() const;
    int rowsAffected() const { return query_.numRowsAffected(); }

private:
    QString text_;
    QSqlQuery query_;
};

}  // namespace korvessa
