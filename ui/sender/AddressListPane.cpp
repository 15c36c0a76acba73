/*
 * Builds the sender's address pane and keeps it in step with AddressListCommands. Each button, the
 * entry field and list selection call into commands_. Each of these then calls refresh(), which
 * rebuilds the list from list_ and copies the commands' enabled flags and toggle caption onto the
 * widgets. The filling_ flag marks the span in which refresh() itself changes the list widget, so
 * the signals it sets off are not sent back into the core. The width of the command row decides
 * which of the six row buttons are visible.
 */
#include "ui/sender/AddressListPane.h"

#include "sender/SenderLayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace korvessa::ui {
namespace {

const QString kEntryHint = QStringLiteral(
    "\u201D宛先名\" <メールアドレス>\r\n(オプションのシンボル)\u3000\r\n  >J : ISO-2022-JP\u3000Encode\r\n  >U : UTF-8 Encode");

// Ratio of the widget's logical horizontal DPI to 96, e.g. 144 DPI gives 1.5. It is passed to the
// layout rules so that their widths scale with the display.
double scaleOf(const QWidget* widget) {
    return widget->logicalDpiX() / 96.0;
}

}  // namespace

// The widgets are built first, then the signals are connected. refresh() runs last, so the list
// and button states match the core before the first show.
AddressListPane::AddressListPane(AddressList& list, const QString& ownAddress, QString& LData_Path,
                                 const AppFolders& folders, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), list_(list), commands_(list, ownAddress, LData_Path, folders, dialogs) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("【メールアドレス】")));
    auto* entryRow = new QHBoxLayout;
    entry_ = new QLineEdit;
    entry_->setObjectName(QStringLiteral("addressEntry"));
    entry_->setPlaceholderText(QStringLiteral("\"宛先名\" <メールアドレス>  (>J / >U)"));
    entry_->setToolTip(kEntryHint);
    add_ = new QPushButton(QStringLiteral("追加"));
    entryRow->addWidget(entry_, 1);
    entryRow->addWidget(add_);
    layout->addLayout(entryRow);
    layout->addWidget(new QLabel(QStringLiteral("【宛先リスト】")));
    view_ = new QListWidget;
    view_->setObjectName(QStringLiteral("addressList"));
    layout->addWidget(view_, 1);

    row_ = new QWidget;
    auto* commandRow = new QHBoxLayout(row_);
    commandRow->setContentsMargins(0, 0, 0, 0);
    // Created with no caption; refresh() sets its text from commands_.toggleCaption.
    toggle_ = button(QString(), &AddressListCommands::toggleAllChecks);
    edit_ = button(QStringLiteral("規定のアプリで編集"), &AddressListCommands::editInAssociatedProgram);
    // The order here is fixed. refresh() enables indices 0 to 3 by position, and applyRowWidth()
    // maps shown[i] onto index i, so reordering would mismatch both.
    rowCommands_ = {button(QStringLiteral("Del"), &AddressListCommands::deleteEntry),
                    button(QStringLiteral("Up"), &AddressListCommands::moveUp),
                    button(QStringLiteral("Down"), &AddressListCommands::moveDown),
                    button(QStringLiteral("読込"), &AddressListCommands::loadFromFile),
                    button(QStringLiteral("保存"), &AddressListCommands::saveToFile),
                    button(QStringLiteral("クリア"), &AddressListCommands::clearList)};
    // Only rowCommands_ are hidden by width; the toggle and edit buttons stay visible at any
    // width.
    for (QPushButton* b : {toggle_, edit_}) commandRow->addWidget(b);
    commandRow->addStretch(1);
    for (QPushButton* b : rowCommands_) commandRow->addWidget(b);
    layout->addWidget(row_);
    row_->installEventFilter(this);

    // Every keystroke goes to the core first, then refresh() picks up the new add state and list.
    connect(entry_, &QLineEdit::textChanged, this, [this](const QString& text) {
        commands_.entryFieldChanged(text);
        refresh();
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        commands_.addEntry(entry_->text());
        refresh();
    });
    // clear() and setCurrentRow() inside refresh() emit this signal. Without the filling_ guard,
    // selectEntry would run again and overwrite the entry field. A row of -1 comes from clearing
    // the list and is ignored too.
    connect(view_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0) return;
        entry_->setText(commands_.selectEntry(row));
        refresh();
    });
    // Setting check states in refresh() emits itemChanged, which the guard ignores. A user's click
    // writes straight into list_ with no refresh.
    connect(view_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_) list_.setChecked(view_->row(item), item->checkState() == Qt::Checked);
    });
    view_->installEventFilter(this);
    refresh();
}

// Makes an unparented button; the caller's layout gives it a parent. A click calls the given
// AddressListCommands member, then refresh().
QPushButton* AddressListPane::button(const QString& caption, void (AddressListCommands::*command)()) {
    auto* b = new QPushButton(caption);
    connect(b, &QPushButton::clicked, this, [this, command] {
        (commands_.*command)();
        refresh();
    });
    return b;
}

// Rebuilds every item rather than patching the list. filling_ stays true across clear and fill so
// the two handlers above do nothing. The selection is restored only when commands_.selected is a
// valid row; e.g. selected 3 with three entries leaves no current row.
void AddressListPane::refresh() {
    filling_ = true;
    view_->clear();
    for (int i = 0; i < list_.count(); ++i) {
        auto* item = new QListWidgetItem(list_.entry(i), view_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(list_.isChecked(i) ? Qt::Checked : Qt::Unchecked);
    }
    if (commands_.selected >= 0 && commands_.selected < list_.count()) view_->setCurrentRow(commands_.selected);
    filling_ = false;
    add_->setEnabled(commands_.addEnabled);
    rowCommands_[0]->setEnabled(commands_.deleteEnabled);
    rowCommands_[1]->setEnabled(commands_.upEnabled);
    rowCommands_[2]->setEnabled(commands_.downEnabled);
    rowCommands_[3]->setEnabled(commands_.loadEnabled);
    edit_->setEnabled(commands_.editEnabled);
    toggle_->setText(commands_.toggleCaption);
}

// The size of shown must be at least the size of rowCommands_, since it is indexed by the same
// positions.
void AddressListPane::applyRowWidth(int width) {
    const auto shown = addressCommandsShown(width, scaleOf(this));
    for (size_t i = 0; i < rowCommands_.size(); ++i) rowCommands_[i]->setVisible(shown[i]);
}

bool AddressListPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == row_ && event->type() == QEvent::Resize)
        applyRowWidth(static_cast<QResizeEvent*>(event)->size().width());
    // Focusing the list updates only the delete button's state; the list is not rebuilt here.
    if (watched == view_ && event->type() == QEvent::FocusIn) {
        commands_.listFocused();
        rowCommands_[0]->setEnabled(commands_.deleteEnabled);
    }
    // Always passes the event on, so the row and the list still handle their own resize and focus.
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvessa::ui
