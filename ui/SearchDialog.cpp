/*
 * Builds the search-conditions dialog over a SearchDialogModel: the left column holds the dates,
 * the subject and sender history boxes and the buttons, and the right column holds the body
 * keywords and their and/or join. The model's conditions are shown once at construction and copied
 * back from the widgets once, by OK, by Cancel, or by done() for any other close. The subject and
 * sender boxes edit their histories on Enter, double-click and focus loss. The dialog's width
 * decides whether the keyword column shows.
 */
#include "ui/SearchDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvessa::ui {
namespace {

const QString kExpand = QStringLiteral("→");
const QString kCollapse = QStringLiteral("←");
const QString kExpandHint = QStringLiteral("本文検索 画面拡張");
const QString kCollapseHint = QStringLiteral("本文検索 画面閉じる");

}  // namespace

// Widgets must exist before showModel fills them and before the resize. For example, at dpi 96
// with opensWide, width is 708 and Width_org is 354, so the dialog opens showing the keyword
// column.
SearchDialog::SearchDialog(SearchDialogModel& model, UserDialogs& dialogs, int dpi, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      model_(model),
      dialogs_(dialogs),
      dpi_(dpi) {
    setWindowTitle(QStringLiteral("DB検索"));
    buildWidgets();
    showModel();
    setMinimumWidth(scaled(354));
    const int width = model_.opensWide() ? scaled(708) : scaled(354);
    Width_org = model_.opensWide() ? width / 2 : width;
    resize(width, sizeHint().height());
    // The arrow is set from the starting width here rather than left to a later resize event.
    updateExpandButton();
}

void SearchDialog::buildWidgets() {
    auto* conditions = new QGridLayout;
    fromDate_ = new QDateEdit;
    toDate_ = new QDateEdit;
    for (QDateEdit* edit : {fromDate_, toDate_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    subjectBox_ = new QComboBox;
    senderBox_ = new QComboBox;
    fromDate_->setObjectName(QStringLiteral("fromDate"));
    toDate_->setObjectName(QStringLiteral("toDate"));
    subjectBox_->setObjectName(QStringLiteral("subjectBox"));
    senderBox_->setObjectName(QStringLiteral("senderBox"));
    for (QComboBox* box : {subjectBox_, senderBox_}) {
        box->setEditable(true);
        // NoInsert keeps typed text out of the list, so the history alone decides what the list
        // holds.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Keys reach the box or its line, depending on where the focus sits.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
        // The activated index is written straight into the model's Subject_StrNum or
        // Sender_StrNum, which enterInBox then hands to the history.
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box](int index) { pickedIndexOf(box) = index; });
    }
    conditions->addWidget(new QLabel(QStringLiteral("受信日 開始")), 0, 0);
    conditions->addWidget(fromDate_, 0, 1);
    conditions->addWidget(new QLabel(QStringLiteral("終了")), 1, 0);
    conditions->addWidget(toDate_, 1, 1);
    conditions->addWidget(new QLabel(QStringLiteral("題目")), 2, 0);
    conditions->addWidget(subjectBox_, 2, 1);
    conditions->addWidget(new QLabel(QStringLiteral("送信名")), 3, 0);
    conditions->addWidget(senderBox_, 3, 1);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    expandButton_ = new QPushButton(kExpand);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &SearchDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &SearchDialog::cancelClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(expandButton_, &QPushButton::clicked, this, &SearchDialog::toggleExpanded);
    for (QPushButton* b : {ok, cancel, close, expandButton_}) buttons->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addLayout(conditions);
    left->addStretch();
    left->addLayout(buttons);

    keywordBox_ = new QPlainTextEdit;
    keywordBox_->setObjectName(QStringLiteral("keywordBox"));
    keywordBox_->setPlaceholderText(QStringLiteral("本文キーワード (1行に1つ)"));
    clearButton_ = new QPushButton(QStringLiteral("クリア"));
    connect(clearButton_, &QPushButton::clicked, keywordBox_, &QPlainTextEdit::clear);
    joinGroup_ = new QGroupBox(QStringLiteral("キーワード接続関数"));
    joinButtons_ = new QButtonGroup(this);
    auto* joinLayout = new QHBoxLayout(joinGroup_);
    const QString joinCaptions[] = {QStringLiteral("or 接続"), QStringLiteral("and 接続")};
    // Radio ids 0 and 1 are what showModel selects by and what takeFromWidgets reads back.
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(joinCaptions[i]);
        joinButtons_->addButton(radio, i);
        joinLayout->addWidget(radio);
    }
    auto* right = new QVBoxLayout;
    right->addWidget(keywordBox_, 1);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(joinGroup_);
    rightButtons->addWidget(clearButton_);
    right->addLayout(rightButtons);

    auto* all = new QHBoxLayout(this);
    auto* leftWidget = new QWidget;
    leftWidget->setLayout(left);
    // The left column keeps a fixed scaled width; the right layout's stretch of 1 takes all extra
    // width.
    leftWidget->setFixedWidth(scaled(340));
    all->addWidget(leftWidget);
    all->addLayout(right, 1);
}

void SearchDialog::showModel() {
    const SearchConditions& c = model_.conditions;
    fromDate_->setDate(c.fromDate);
    toDate_->setDate(c.toDate);
    showHistory(subjectBox_, c.subject);
    showHistory(senderBox_, c.senderName);
    keywordBox_->setPlainText(c.bodyLines.join(u'\n'));
    // The join is cast to int to pick the radio by id, so its values must line up with ids 0 and
    // 1.
    joinButtons_->button(static_cast<int>(c.join))->setChecked(true);
}

void SearchDialog::showHistory(QComboBox* box, const QString& text) {
    // Clearing also empties the edit text, so the list is refilled from the history, no entry is
    // selected, and the passed text is then put back.
    box->clear();
    box->addItems(historyOf(box).entries());
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void SearchDialog::takeFromWidgets() {
    SearchConditions& c = model_.conditions;
    c.fromDate = fromDate_->date();
    c.toDate = toDate_->date();
    c.subject = subjectBox_->currentText();
    c.senderName = senderBox_->currentText();
    c.bodyLines = keywordBox_->toPlainText().split(u'\n');
    // An empty keyword box splits into one empty string, which becomes an empty list; blank lines
    // among real keywords stay.
    if (c.bodyLines == QStringList{QString()}) c.bodyLines.clear();
    // Any id other than 1, including no radio checked, reads as Or.
    c.join = joinButtons_->checkedId() == 1 ? KeywordJoin::And : KeywordJoin::Or;
}

void SearchDialog::okClicked() {
    takeFromWidgets();
    // accepted_ holds whatever model_.accept returns for today's date; the dialog closes as
    // accepted either way.
    accepted_ = model_.accept(dialogs_, QDate::currentDate());
    // Marks the conditions as taken, so done() does not copy the widgets a second time.
    conditionsTaken_ = true;
    accept();
}

void SearchDialog::cancelClicked() {
    takeFromWidgets();
    model_.cancel();
    conditionsTaken_ = true;
    reject();
}

// Close, Esc and the window's close button reach here through reject without OK or Cancel, so
// their conditions are copied here. closed_ keeps model_.close to one call even if done runs
// again.
void SearchDialog::done(int result) {
    // However the dialog closes, what it shows is remembered once.
    if (!closed_) {
        closed_ = true;
        if (!conditionsTaken_) takeFromWidgets();
        model_.close();
    }
    QDialog::done(result);
}

SearchHistory& SearchDialog::historyOf(QComboBox* box) {
    // Any box other than subjectBox_ maps to the sender history.
    return box == subjectBox_ ? model_.subjects : model_.senders;
}

int& SearchDialog::pickedIndexOf(QComboBox* box) {
    return box == subjectBox_ ? model_.Subject_StrNum : model_.Sender_StrNum;
}

void SearchDialog::enterInBox(QComboBox* box) {
    // The history turns the typed text and the last picked index into the text to show, and the
    // list is then rebuilt around it.
    const QString text = historyOf(box).enter(box->currentText(), pickedIndexOf(box));
    showHistory(box, text);
}

void SearchDialog::leaveBox(QComboBox* box) {
    if (box->currentText().isEmpty()) return;
    const QString text = box->currentText();
    historyOf(box).maintain(text);
    showHistory(box, text);
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    for (QComboBox* box : {subjectBox_, senderBox_}) {
        if (watched != box->lineEdit() && watched != box) continue;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                enterInBox(box);
                return true;  // Enter keeps the dialog open
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            enterInBox(box);
            return true;
        } else if (event->type() == QEvent::FocusOut) {
            // Focus loss is not consumed, so the box still handles it.
            leaveBox(box);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::toggleExpanded() {
    // The arrow's text gives the current state: kExpand widens the dialog to twice Width_org, and
    // anything else returns it to Width_org. The resize event then updates the arrow.
    resize(expandButton_->text() == kExpand ? 2 * Width_org : Width_org, height());
}

void SearchDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At dpi 96 the keyword column shows from 480 pixels wide; at 708 the keyword box gets 708 −
    // 408 = 300 pixels, and max keeps that width from going below 0.
    const bool wide = width() >= scaled(480);
    keywordBox_->setVisible(wide);
    clearButton_->setVisible(wide);
    joinGroup_->setVisible(wide);
    if (wide) keywordBox_->setFixedWidth(std::max(0, width() - scaled(408)));
    updateExpandButton();
}

void SearchDialog::updateExpandButton() {
    // Expanded means more than one pixel wider than Width_org: with Width_org 354, that is from
    // 356 pixels on. A Width_org of 50 or less never counts as expanded.
    const bool expanded = Width_org > 50 && width() > Width_org + 1;
    expandButton_->setText(expanded ? kCollapse : kExpand);
    expandButton_->setToolTip(expanded ? kCollapseHint : kExpandHint);
}

}  // namespace korvessa::ui
