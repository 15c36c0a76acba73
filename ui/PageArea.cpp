/*
 * Builds the tabbed page area and keeps it in step with the window's view state and the message
 * view. The constructor puts each page in `pages_` at its `Page` index and adds the tabs in that
 * same order, so a tab index doubles as a `Page` value. Placeholder headings are later swapped for
 * the file-processing view, the sender view and the archive list window. Changes from
 * `MainWindowViews` drive tab visibility and the active page. Changes from `MessageView` refill
 * the record fields, the attachment lists, the Data memos and the parameter values, while user
 * edits and list events flow back through the record, the `ParameterTable` and
 * `AttachmentListEvents`.
 */
#include "ui/PageArea.h"

#include "app/ParameterTable.h"
#include "session/AttachmentListEvents.h"
#include "session/MessageView.h"
#include "ui/CommandActions.h"
#include "ui/HtmlView.h"

#include <QEvent>
#include <QFormLayout>
#include <QScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvessa::ui {
namespace {

// Makes a placeholder page with a bold heading at one and a half times the label's font size; the
// stretch below keeps the heading at the top left.
QWidget* headingPage(const QString& text) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label, 0, Qt::AlignTop | Qt::AlignLeft);
    layout->addStretch();
    return page;
}

// The record's eight texts by their display position.
QString* recordField(BibliographicRecord& r, int index) {
    // The order here must match `fieldCaptions()`, because both are indexed by the same position;
    // `index` must be 0 to 7, since the array is read without a check.
    QString* fields[] = {&r.Message_ID,     &r.Message_Date, &r.Account_Key,   &r.Sender_Name,
                         &r.Sender_Address, &r.Recieve_Name, &r.Recieve_Address, &r.Message_Subject};
    return fields[index];
}

// Makes a read-only memo without line wrapping, used for the two source views on the Data page.
QPlainTextEdit* memo() {
    auto* m = new QPlainTextEdit;
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

}  // namespace

// The static local is built once, on the first call, and shared by every page area.
const std::array<QString, 8>& PageArea::fieldCaptions() {
    static const std::array<QString, 8> captions = {
        QStringLiteral("Message ID:"),   QStringLiteral("Message Date:"),   QStringLiteral("Account Key:"),
        QStringLiteral("From Name:"),    QStringLiteral("From Address:"),   QStringLiteral("Account Name:"),
        QStringLiteral("To Address:"),   QStringLiteral("Message Subject :")};
    return captions;
}

// The order of `pages_` and of the tabs added below must stay the same, because `syncViews`, the
// tab-change handler and the page swaps all treat a tab index as a `Page` value.
PageArea::PageArea(MainWindowViews& views, MessageView& view, ParameterTable& parameters,
                   AttachmentListEvents& events, CommandActions& actions, HtmlView* html, QWidget* parent)
    : QTabWidget(parent), views_(views), view_(view), parameters_(parameters), events_(events), html_(html) {
    setObjectName(QStringLiteral("PageControl1"));
    pages_[static_cast<size_t>(Page::Html)] = html_;
    pages_[static_cast<size_t>(Page::FirstAttachments)] = makeList(0, actions);
    pages_[static_cast<size_t>(Page::SecondAttachments)] = makeList(1, actions);
    pages_[static_cast<size_t>(Page::Bibliographic)] = makeRecordPage();
    pages_[static_cast<size_t>(Page::Parameters)] = makeParameterPage();
    pages_[static_cast<size_t>(Page::Data)] = makeDataPage();
    pages_[static_cast<size_t>(Page::DbFile)] = headingPage(QStringLiteral("DB File処理"));
    pages_[static_cast<size_t>(Page::MailSend)] = headingPage(QStringLiteral("Mail 送信"));
    pages_[static_cast<size_t>(Page::DbList)] = headingPage(QStringLiteral("DB List View"));
    // Captions are in `Page` order, one for each entry of `pages_`.
    const QString captions[kPageCount] = {
        QStringLiteral("HTML"),       QStringLiteral("添付ファイルⅠ"), QStringLiteral("添付ファイルⅡ"),
        QStringLiteral("書誌情報"),   QStringLiteral("パラメータ設定"), QStringLiteral("Data"),
        QStringLiteral("DB File処理"), QStringLiteral("Mail 送信"),     QStringLiteral("DB List View")};
    for (int i = 0; i < kPageCount; ++i) addTab(pages_[static_cast<size_t>(i)], captions[i]);

    connect(&views_, &MainWindowViews::changed, this, &PageArea::syncViews);
    connect(&view_, &MessageView::changed, this, &PageArea::syncMessage);
    // The index is -1 when no tab is left, so it is only passed on when it is in range. The Data
    // page is refilled on every switch, because its memos are filled only while it is on screen.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < kPageCount) views_.setActivePage(static_cast<Page>(index));
        syncDataPage();
    });
    // Draws the state that existed before the signals were connected.
    syncViews();
    syncMessage();
}

// The file-processing and sender pages hold many fields; in a scroll area
// they no longer set the page area's least height, which would squeeze the
// upper pane on a small screen.
QWidget* PageArea::scrollable(QWidget* page) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

// The caption and visibility of the old tab are kept, and the new page goes in at the same index,
// so the tab index still equals `Page::DbFile`; the placeholder is deleted.
void PageArea::setFileProcessingPage(QWidget* content) {
    QWidget* page = scrollable(content);
    const int index = static_cast<int>(Page::DbFile);
    QWidget* old = widget(index);
    const QString caption = tabText(index);
    const bool visible = isTabVisible(index);
    removeTab(index);
    delete old;
    insertTab(index, page, caption);
    setTabVisible(index, visible);
    pages_[static_cast<size_t>(Page::DbFile)] = page;
}

// Drops the placeholder heading and then docks the list, which `dockListWindow` adds as the last
// tab because `indexOf` does not find the new widget.
void PageArea::setListWindow(QWidget* list) {
    const int index = static_cast<int>(Page::DbList);
    QWidget* old = widget(index);
    removeTab(index);
    delete old;
    pages_[static_cast<size_t>(Page::DbList)] = list;
    dockListWindow();
}

// Unlike the file-processing page, visibility is not copied; `syncViews` applies it again from the
// views.
void PageArea::setSenderPage(QWidget* content) {
    QWidget* page = scrollable(content);
    const int index = static_cast<int>(Page::MailSend);
    QWidget* old = widget(index);
    const QString caption = tabText(index);
    removeTab(index);
    delete old;
    pages_[static_cast<size_t>(Page::MailSend)] = page;
    insertTab(index, page, caption);
    syncViews();
}

// Does nothing when the list is already floating. `removeTab` keeps the widget, and reparenting it
// with `Qt::Window` makes it a top-level window owned by the main window. It then needs `show()`,
// because `setParent` hides it.
void PageArea::undockListWindow(QSize size) {
    QWidget* list = pages_[static_cast<size_t>(Page::DbList)];
    if (!listWindowDocked()) return;
    removeTab(indexOf(list));
    list->setParent(window(), Qt::Window);
    list->setWindowTitle(QStringLiteral("DB List View"));
    list->resize(size);
    list->show();
}

// The list is first detached so that it loses its window flag, then added as the last tab.
// `syncViews` runs because the tab count changed and the active page may be this one again.
void PageArea::dockListWindow() {
    QWidget* list = pages_[static_cast<size_t>(Page::DbList)];
    if (listWindowDocked()) return;
    list->setParent(nullptr);
    addTab(list, QStringLiteral("DB List View"));
    list->show();
    syncViews();
}

// `list` must be 0 or 1.
int PageArea::selectedRow(int list) const {
    return lists_[static_cast<size_t>(list)]->currentRow();
}

// `which` 0 makes the first list and any other value the second. The event filter reports mouse
// leaves, and the popup menu comes from the command actions, mapped from viewport to screen
// coordinates.
QListWidget* PageArea::makeList(int which, CommandActions& actions) {
    auto* list = new QListWidget;
    list->setObjectName(which == 0 ? QStringLiteral("ListView1") : QStringLiteral("ListView2"));
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->installEventFilter(this);
    QMenu* menu = actions.popup(which == 0 ? PopupMenu::FirstAttachmentList : PopupMenu::SecondAttachmentList, list);
    connect(list, &QWidget::customContextMenuRequested, list,
            [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    connect(list, &QListWidget::currentItemChanged, this, [this, which](QListWidgetItem* item) {
        // A null item, as when the list is cleared, is not reported.
        if (!item) return;
        if (which == 0)
            events_.ListView1SelectItem(item->text());
        else
            events_.ListView2SelectItem(item->text());
    });
    // Only the first list reports double clicks.
    if (which == 0)
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { events_.ListView1DblClick(item ? item->text() : QString()); });
    lists_[static_cast<size_t>(which)] = list;
    return list;
}

// Passes on whether the list has a current item when the mouse leaves it; the event is never
// consumed.
bool PageArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Leave) {
        if (watched == lists_[0]) events_.ListView1MouseLeave(lists_[0]->currentItem() != nullptr);
        if (watched == lists_[1]) events_.ListView2MouseLeave(lists_[1]->currentItem() != nullptr);
    }
    return QTabWidget::eventFilter(watched, event);
}

// `textEdited` fires only for user edits, not for `setText`, so `syncMessage` filling the fields
// does not write back into the record.
QWidget* PageArea::makeRecordPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (int i = 0; i < 8; ++i) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("RecordField%1").arg(i));
        connect(edit, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { *recordField(view_.record, i) = text; });
        fields_[static_cast<size_t>(i)] = edit;
        form->addRow(fieldCaptions()[static_cast<size_t>(i)], edit);
    }
    return page;
}

// Rows are made once, from the parameter rows present at build time. The key column is read-only,
// and only value edits are stored.
QWidget* PageArea::makeParameterPage() {
    parameterTable_ = new QTableWidget(static_cast<int>(parameters_.rows().size()), 2);
    parameterTable_->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    parameterTable_->horizontalHeader()->setStretchLastSection(true);
    parameterTable_->verticalHeader()->hide();
    int row = 0;
    for (const ParameterTable::Row& r : parameters_.rows()) {
        auto* key = new QTableWidgetItem(r.key);
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        parameterTable_->setItem(row, 0, key);
        parameterTable_->setItem(row, 1, new QTableWidgetItem(r.value));
        ++row;
    }
    connect(parameterTable_, &QTableWidget::cellChanged, this, [this](int r, int column) {
        if (column == 1) storeParameter(r);
    });
    return parameterTable_;
}

// A row with a missing key or value item is skipped.
void PageArea::storeParameter(int row) {
    const QTableWidgetItem* key = parameterTable_->item(row, 0);
    const QTableWidgetItem* value = parameterTable_->item(row, 1);
    if (key && value) parameters_.setValue(key->text(), value->text());
}

QWidget* PageArea::makeDataPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    rawSource_ = memo();
    bodySource_ = memo();
    layout->addWidget(rawSource_);
    layout->addWidget(bodySource_);
    return page;
}

// The loop stops at `count()` because the list tab is absent while the list floats. If the active
// page is hidden, the current tab is left as it is.
void PageArea::syncViews() {
    for (int i = 0; i < kPageCount && i < count(); ++i) setTabVisible(i, views_.isTabVisible(static_cast<Page>(i)));
    const int active = static_cast<int>(views_.activePage());
    if (isTabVisible(active) && currentIndex() != active) setCurrentIndex(active);
}

void PageArea::syncList(int which) {
    const AttachmentList& source = which == 0 ? view_.firstList : view_.secondList;
    QListWidget* list = lists_[static_cast<size_t>(which)];
    // For example, an icon size of 32 gives a 120 by 80 grid, and a size of 64 gives 192 by 112.
    list->setIconSize(QSize(source.iconSize, source.iconSize));
    // Room for a Japanese name of a dozen characters under each icon.
    list->setGridSize(QSize(std::max(120, source.iconSize * 3), source.iconSize + 48));
    // Items already shown stay when they are still the first ones of the
    // list, with the same icon; anything else is drawn anew, so that a list
    // filled again (a second TNEF item) shows exactly its own files.
    auto sameItem = [&](int row) {
        const AttachmentItem& item = source.items[row];
        const QListWidgetItem* shown = list->item(row);
        return shown->text() == item.caption && shown->data(Qt::UserRole).toInt() == item.imageIndex;
    };
    // For example, with three items shown and five in the source, and the first three matching,
    // two are appended. With four shown and three in the source, the list is cleared and three are
    // drawn.
    bool keep = list->count() <= source.items.size();
    for (int row = 0; keep && row < list->count(); ++row) keep = sameItem(row);
    if (!keep) list->clear();
    for (qsizetype i = list->count(); i < source.items.size(); ++i) {
        const AttachmentItem& item = source.items[i];
        auto* shown = new QListWidgetItem(source.images.value(item.imageIndex), item.caption);
        // The image index is stored in the item so that `sameItem` can compare it on the next
        // sync.
        shown->setData(Qt::UserRole, item.imageIndex);
        list->addItem(shown);
    }
}

void PageArea::syncDataPage() {
    // The page's tab is never shown, and laying out a large mail's source
    // costs seconds: the memos are filled only while the page is on screen.
    if (!pages_[static_cast<size_t>(Page::Data)]->isVisible()) return;
    // The last text set is cached, so a repeat sync of the same source skips the costly
    // `setPlainText`.
    if (shownRaw_ != view_.rawSource) rawSource_->setPlainText(shownRaw_ = view_.rawSource);
    if (shownBodySource_ != view_.bodySource) bodySource_->setPlainText(shownBodySource_ = view_.bodySource);
}

void PageArea::syncMessage() {
    for (int i = 0; i < 8; ++i) {
        const QString& text = *recordField(view_.record, i);
        QLineEdit* edit = fields_[static_cast<size_t>(i)];
        // Text is set only when it differs, so a field being typed in keeps its cursor when the
        // view echoes the edit back.
        if (edit->text() != text) edit->setText(text);
    }
    syncDataPage();
    syncList(0);
    syncList(1);
    // Blocks `cellChanged` while values are set, or each change would be stored back through
    // `storeParameter`. Rows are matched to the table by position, and a row with no item is
    // skipped.
    QSignalBlocker block(parameterTable_);
    int row = 0;
    for (const ParameterTable::Row& r : parameters_.rows()) {
        QTableWidgetItem* value = parameterTable_->item(row++, 1);
        if (value && value->text() != r.value) value->setText(r.value);
    }
}

}  // namespace korvessa::ui
