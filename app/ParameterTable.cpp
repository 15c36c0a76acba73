/*
 * Holds the 20 fixed parameter rows, filled from kInitialRows, which keys() also lists in the same
 * order. Lookups ignore case, and valueOr turns the "Dummy Data" marker into the caller's
 * fallback.
 */
#include "app/ParameterTable.h"

namespace korvessa {
namespace {

struct InitialRow {
    const char* key;
    const char* value;
};

constexpr InitialRow kInitialRows[] = {
    {"ExpFileName", "[Subject]_[DateTime]"},
    {"DLMTDStr1", "--=-="},
    {"DLMTDStr2", "=-="},
    {"GPGPath", "C:\\Program Files (x86)\\GnuPG\\bin\\gpg.exe"},
    {"ThdrPath", "C:\\Program Files\\Mozilla Thunderbird\\thunderbird"},
    {"ZOOM", "100"},
    {"FromDate", "2023/01/01"},
    {"ToDate", "2023/01/01"},
    {"Subject", "*"},
    {"SenderName", "*"},
    {"MailAccount1", ""}, {"MailAccount2", ""}, {"MailAccount3", ""}, {"MailAccount4", ""},
    {"MailAccount5", ""}, {"MailAccount6", ""}, {"MailAccount7", ""}, {"MailAccount8", ""},
    {"MailAccount9", ""}, {"MailAccount10", ""},
};
// Keeps the table and the 20-row array the same size.
static_assert(std::size(kInitialRows) == 20);

}  // namespace

ParameterTable::ParameterTable() {
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i] = {QString::fromLatin1(kInitialRows[i].key), QString::fromLatin1(kInitialRows[i].value)};
}

const QStringList& ParameterTable::keys() {
    static const QStringList all = [] {
        QStringList k;
        for (const InitialRow& r : kInitialRows) k << QString::fromLatin1(r.key);
        return k;
    }();
    return all;
}

QString ParameterTable::value(const QString& key) const {
    for (const Row& r : rows_)
        if (r.key.compare(key, Qt::CaseInsensitive) == 0) return r.value;
    // An unknown key gives an empty text.
    return {};
}

QString ParameterTable::valueOr(const QString& key, const QString& fallback) const {
    const QString v = value(key);
    return v == kDummyData ? fallback : v;
}

void ParameterTable::setValue(const QString& key, const QString& value) {
    for (Row& r : rows_)
        if (r.key.compare(key, Qt::CaseInsensitive) == 0) r.value = value;
}

QStringList ParameterTable::mailAccounts() const {
    QStringList accounts;
    // Always ten entries. One that reads "Dummy Data" becomes empty, so a MailAccount3 left unset
    // gives "".
    for (int n = 1; n <= 10; ++n) accounts << valueOr(QStringLiteral("MailAccount%1").arg(n), QString());
    return accounts;
}

}  // namespace korvessa
