/*
 * Declares the search dialog. It edits a SearchDialogModel held by reference, so the model, like
 * the UserDialogs it passes on, must outlive the dialog. OK's result is read through
 * acceptedConditions after the dialog closes, and done is overridden so every way of closing
 * copies the widgets back once.
 */
#pragma once
// TDBSelectFrm ("DB検索"): the search conditions of the archive list.
#include "archive/SearchDialogModel.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace korvessa {
class UserDialogs;
}

namespace korvessa::ui {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // `dpi` is the screen's horizontal pixels per inch as measured at start.
    SearchDialog(SearchDialogModel& model, UserDialogs& dialogs, int dpi, QWidget* parent);

    // The conditions OK produced; empty after Cancel, Close or refused dates.
    const std::optional<SearchConditions>& acceptedConditions() const { return accepted_; }

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void showModel();
    void takeFromWidgets();
    void okClicked();
    void cancelClicked();
    void toggleExpanded();
    void updateExpandButton();
    void enterInBox(QComboBox* box);
    void leaveBox(QComboBox* box);
    SearchHistory& historyOf(QComboBox* box);
    int& pickedIndexOf(QComboBox* box);
    void showHistory(QComboBox* box, const QString& text);
    // Converts 96-dpi pixels to this screen: at dpi 144, scaled(354) is 354 × 144 / 96 = 531, with
    // integer division rounding down.
    int scaled(int pixels) const { return pixels * dpi_ / 96; }

    SearchDialogModel& model_;
    UserDialogs& dialogs_;
    int dpi_;
    // Set once in the constructor; the arrow toggles the width between it and twice it.
    int Width_org = 0;
    std::optional<SearchConditions> accepted_;
    // conditionsTaken_ is set by OK and Cancel, and closed_ by the first call of done.
    bool conditionsTaken_ = false;
    bool closed_ = false;

    QDateEdit* fromDate_ = nullptr;
    QDateEdit* toDate_ = nullptr;
    QComboBox* subjectBox_ = nullptr;
    QComboBox* senderBox_ = nullptr;
    QPlainTextEdit* keywordBox_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QGroupBox* joinGroup_ = nullptr;
    QButtonGroup* joinButtons_ = nullptr;
    QPushButton* expandButton_ = nullptr;
};

}  // namespace korvessa::ui
