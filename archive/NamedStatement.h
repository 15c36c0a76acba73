#pragma once
// One statement with named parameters, bound from a table of values by the
// names the statement text uses.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace korvessa {

class NamedStatement {
public:
    NamedStatement(const QSqlDatabase& db, const QString& text);
    // Binds every ":name" of the text from `values` and executes; the text
    // is prepared on the first run only, so a statement run for many rows
    // is compiled once.
    bool exec(const QVariantMap& values);
    QSqlQuery& query() { return query_; }
    // The engine's own words for the last failure.
    QString engineErrorText() const;
    int rowsAffected() const { return query_.numRowsAffected(); }

private:
    QString text_;
    QSqlQuery query_;
    bool prepared_ = false;
    QStringList names_;  // the parameters as the text names them
};

}  // namespace korvessa
