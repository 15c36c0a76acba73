/*
 * Runs one SQL text containing ":name" placeholders. The text is prepared once, and each
 * placeholder is bound by name from a map on every run.
 */
#include "archive/NamedStatement.h"

#include <QRegularExpression>
#include <QSqlError>

namespace korvessa {

NamedStatement::NamedStatement(const QSqlDatabase& db, const QString& text) : text_(text), query_(db) {}

bool NamedStatement::exec(const QVariantMap& values) {
    if (!prepared_) {
        if (!query_.prepare(text_)) return false;
        prepared_ = true;
        // Names are collected in text order. A name used twice is bound twice with the same value.
        // A name missing from the map binds an empty QVariant.
        static const QRegularExpression placeholder(QStringLiteral(":(\\w+)"));
        names_.clear();
        for (auto it = placeholder.globalMatch(text_); it.hasNext();) names_ << it.next().captured(1);
    }
    for (const QString& name : names_) query_.bindValue(u':' + name, values.value(name));
    return query_.exec();
}

QString NamedStatement::engineErrorText() const {
    const QSqlError error = query_.lastError();
    // Falls back to Qt's general error text when the driver supplies no database text.
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

}  // namespace korvessa
