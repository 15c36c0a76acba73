#pragma once
// What the search dialog holds and does, without the dialog: the opening
// values from the remembered conditions, the histories, Cancel, the check of
// the dates, and what is kept when it closes.
#include "app/AppFolders.h"
#include "app/ParameterTable.h"
#include "archive/ArchiveSearch.h"
#include "archive/SearchHistory.h"

#include <optional>

namespace korvessa {
class UserDialogs;

class SearchDialogModel {
public:
    // `DSelRGIdx` is the main window's remembered keyword join.
    SearchDialogModel(const AppFolders& folders, ParameterTable& parameters, int& DSelRGIdx);

    // Dialog creation and opening: histories from their files, dates and
    // boxes from the remembered conditions (defaults when not set).
    void open(const QDate& today);

    SearchHistory subjects;
    SearchHistory senders;
    int Subject_StrNum = -1;  // last entry picked from each list
    int Sender_StrNum = -1;
    SearchConditions conditions;

    // The body search area starts open when keywords are left from last time.
    bool opensWide() const { return conditions.hasBodyKeywords(); }

    // OK: the conditions to apply, or nothing when the dates are reversed
    // (the user is told and the dates are reset to the last month).
    std::optional<SearchConditions> accept(UserDialogs& dialogs, const QDate& today);
    // Cancel: the dates and texts the dialog opened with.
    void cancel();
    // However it closed: histories and keywords to their files, the join and
    // the conditions remembered.
    void close();

private:
    QString sideFile(const QString& name) const;

    AppFolders folders_;
    ParameterTable& parameters_;
    int& DSelRGIdx_;
    QDate old_FromDate, old_ToDate;
    QString old_SubStr, old_SndNameStr;
};

inline const QString kReversedDatesMessage = QStringLiteral("日付範囲がとれません\r\n再度設定してください");

}  // namespace korvessa
