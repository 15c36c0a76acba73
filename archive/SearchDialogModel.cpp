/*
 * Holds the search dialog's state apart from any widget. open fills the histories, body keywords,
 * join, dates and texts from side files and the parameter table, and keeps a snapshot of them.
 * accept checks the date order, and cancel restores the snapshot, so open must run first. close
 * writes back whatever the model then holds.
 */
#include "archive/SearchDialogModel.h"

#include "app/SideFiles.h"
#include "app/UserDialogs.h"

namespace korvessa {
namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

QDate storedDate(const ParameterTable& parameters, const QString& key, const QDate& fallback) {
    // A missing key gives empty text, which parses as invalid and reaches the fallback.
    const QString text = parameters.valueOr(key, QString()).trimmed();
    const QDate date = QDate::fromString(text, kDateFormat);
    if (date.isValid()) return date;
    // Days written without leading zeros also count.
    const QDate loose = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
    return loose.isValid() ? loose : fallback;
}

}  // namespace

SearchDialogModel::SearchDialogModel(const AppFolders& folders, ParameterTable& parameters, int& DSelRGIdx)
    : folders_(folders), parameters_(parameters), DSelRGIdx_(DSelRGIdx) {}

QString SearchDialogModel::sideFile(const QString& name) const {
    return folders_.sideFile(name);
}

void SearchDialogModel::open(const QDate& today) {
    // A history file that is missing or unreadable gives an empty list.
    subjects = SearchHistory(readDetectedLines(sideFile(sidefile::SubjectKeywords)).value_or(QStringList()));
    senders = SearchHistory(readDetectedLines(sideFile(sidefile::SenderKeywords)).value_or(QStringList()));
    conditions.bodyLines = readDetectedLines(sideFile(sidefile::BodyKeywords)).value_or(QStringList());
    // Only a stored 1 selects And; every other value selects Or. close writes back the enum's
    // integer.
    conditions.join = DSelRGIdx_ == 1 ? KeywordJoin::And : KeywordJoin::Or;

    conditions.fromDate = storedDate(parameters_, QStringLiteral("FromDate"), defaultFromDate(today));
    conditions.toDate = storedDate(parameters_, QStringLiteral("ToDate"), today);
    conditions.subject = parameters_.valueOr(QStringLiteral("Subject"), QString());
    conditions.senderName = parameters_.valueOr(QStringLiteral("SenderName"), QString());

    // The snapshot restored by cancel. The keyword lists and join are not part of it.
    old_FromDate = conditions.fromDate;
    old_ToDate = conditions.toDate;
    old_SubStr = conditions.subject;
    old_SndNameStr = conditions.senderName;
}

std::optional<SearchConditions> SearchDialogModel::accept(UserDialogs& dialogs, const QDate& today) {
    // Equal dates pass. A reversed range resets both dates, so the next accept succeeds unless the
    // user reverses them again.
    if (conditions.fromDate > conditions.toDate) {
        dialogs.showMessage(kReversedDatesMessage);
        conditions.toDate = today;
        conditions.fromDate = defaultFromDate(today);
        return std::nullopt;
    }
    return conditions;
}

void SearchDialogModel::cancel() {
    conditions.fromDate = old_FromDate;
    conditions.toDate = old_ToDate;
    conditions.subject = old_SubStr;
    conditions.senderName = old_SndNameStr;
}

void SearchDialogModel::close() {
    writeUtf8Lines(sideFile(sidefile::SubjectKeywords), subjects.entries());
    writeUtf8Lines(sideFile(sidefile::SenderKeywords), senders.entries());
    writeUtf8Lines(sideFile(sidefile::BodyKeywords), conditions.bodyLines);
    DSelRGIdx_ = static_cast<int>(conditions.join);
    // Dates are always written in the strict format, which storedDate tries first.
    parameters_.setValue(QStringLiteral("FromDate"), conditions.fromDate.toString(kDateFormat));
    parameters_.setValue(QStringLiteral("ToDate"), conditions.toDate.toString(kDateFormat));
    parameters_.setValue(QStringLiteral("Subject"), conditions.subject);
    parameters_.setValue(QStringLiteral("SenderName"), conditions.senderName);
}

}  // namespace korvessa
