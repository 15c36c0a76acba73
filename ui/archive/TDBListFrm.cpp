/*
 * Shows an ArchiveTable's rows in a read-only grid with single-row selection and keeps the user's
 * column layout across model resets. applyColumns stores a ListColumns layout and applies it once
 * the model has its ten columns; columns reads the header back into the same form. A Ctrl+End
 * pressed before the row count is known is carried out when rowsCounted arrives. Header clicks
 * sort through sortToggle_, and docking and closing defer to docking_ and the mayClose_ callback.
 */
#include "ui/archive/TDBListFrm.h"

#include "archive/ArchiveTable.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace korvessa {

TDBListFrm::TDBListFrm(QWidget* parent) : QWidget(parent), grid_(new QTableView(this)) {
    setWindowTitle(kListCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* titles = grid_->horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    QFont titleFont(QStringLiteral("Meiryo UI"));
    titleFont.setPixelSize(11);
    titles->setFont(titleFont);
    // Row height is the font's line height plus 4 pixels; setCellFontSize at the end of the
    // constructor sets it again for the cell font.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    connect(titles, &QHeaderView::sectionClicked, this, &TDBListFrm::DBGrid1TitleClick);
    // Double-clicks on a missing or closed table are not passed on.
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (table_ && table_->isOpen()) Q_EMIT rowDoubleClicked();
    });
    connect(grid_, &QWidget::customContextMenuRequested, this, &TDBListFrm::showPopup);
    grid_->installEventFilter(this);
    // Key presses reach the grid and mouse presses reach its viewport, so both are filtered.
    grid_->viewport()->installEventFilter(this);
    setCellFontSize(fontSize_);
}

// table must not be null; the connections below follow each reset of its model.
void TDBListFrm::setTable(ArchiveTable* table) {
    table_ = table;
    ArchiveListModel* model = &table->model();
    grid_->setModel(model);
    // Reopening the rows (a search, a deletion, a new order) resets the
    // model; the user's column order and widths stay.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // While a layout is pending the old state is not saved, because applyLayout replaces it
        // after the reset.
        if (!layoutPending_) headerState_ = grid_->horizontalHeader()->saveState();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        endWanted_ = false;
        if (layoutPending_) applyLayout();
        else grid_->horizontalHeader()->restoreState(headerState_);
    });
    connect(model, &ArchiveListModel::rowsCounted, this, [this, model] {
        // Acts only on a waiting Ctrl+End with a non-empty list; the jump keeps the current
        // column, or column 0 when nothing is current.
        if (!endWanted_ || model->rowCount() == 0) return;
        endWanted_ = false;
        const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
        grid_->setCurrentIndex(model->index(model->rowCount() - 1, column));
    });
}

bool TDBListFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl+End while the row count is still unknown leaves a jump waiting; any other key,
        // or a mouse press, clears it.
        endWanted_ = key->key() == Qt::Key_End && key->modifiers().testFlag(Qt::ControlModifier) && table_ &&
                     !table_->model().rowsKnown();
    } else if (event->type() == QEvent::MouseButtonPress) {
        endWanted_ = false;
    }
    return QWidget::eventFilter(watched, event);
}

void TDBListFrm::applyColumns(const ListColumns& columns) {
    applied_ = columns;
    // Marked pending first, so a model that lacks its columns now still gets the layout on its
    // next reset.
    layoutPending_ = true;
    applyLayout();
}

void TDBListFrm::applyLayout() {
    // The grid has its columns once the rows were first opened.
    if (!table_ || table_->model().columnCount() != 10) return;
    layoutPending_ = false;
    const ListColumns& columns = applied_;
    QHeaderView* titles = grid_->horizontalHeader();
    for (int position = 0; position < 10; ++position) {
        const ListColumn& c = columns.columns[position];
        // Field names are matched against mailViewFields in upper case; a name not found there
        // leaves that position as the grid had it.
        const int logical = static_cast<int>(mailViewFields().indexOf(c.fieldName.toUpper()));
        if (logical < 0) continue;
        table_->model().setColumnTitle(logical, c.title);
        titles->moveSection(titles->visualIndex(logical), position);
        titles->resizeSection(logical, c.width);
        titles->setSectionHidden(logical, !c.visible);
    }
    // Saving here makes later resets restore this layout.
    headerState_ = titles->saveState();
}

ListColumns TDBListFrm::columns() const {
    ListColumns now = applied_;
    const QHeaderView* titles = grid_->horizontalHeader();
    for (int position = 0; position < 10; ++position) {
        // Each visual position is read back with the field now shown there, carrying that field's
        // stored entry along with its current width and visibility.
        const int logical = titles->logicalIndex(position);
        if (logical < 0) continue;
        ListColumn& c = now.columns[position];
        const QString field = mailViewFields()[logical];
        // The title of the field now at this position travels with it.
        for (const ListColumn& stored : applied_.columns)
            if (stored.fieldName.compare(field, Qt::CaseInsensitive) == 0) c = stored;
        c.fieldName = field;
        // A section that reports size 0 keeps its stored width.
        c.width = titles->sectionSize(logical) > 0 ? titles->sectionSize(logical) : c.width;
        c.visible = !titles->isSectionHidden(logical);
    }
    return now;
}

void TDBListFrm::setCellFontSize(int points) {
    fontSize_ = points;
    QFont cells = grid_->font();
    // A size the toolkit cannot draw stays the setting; the cells use the
    // smallest it can.
    cells.setPointSize(std::max(1, points));
    grid_->setFont(cells);
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(cells).height() + 4);
    // The signal carries the size as asked, which may be below 1.
    Q_EMIT fontSizeChanged(points);
}

void TDBListFrm::S1Click() {
    setCellFontSize(smallerListFontSize(fontSize_));
}

void TDBListFrm::S2Click() {
    setCellFontSize(largerListFontSize(fontSize_));
}

// Returns -1 when the grid has no current cell.
int TDBListFrm::currentRow() const {
    return grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
}

void TDBListFrm::DBGrid1TitleClick(int logicalColumn) {
    if (!table_) return;
    QString error;
    // A column outside mailViewFields sorts by an empty name; a failed sort reports its error
    // through sortFailed.
    if (!sortToggle_.DBGrid1TitleClick(*table_, mailViewFields().value(logicalColumn), &error))
        Q_EMIT sortFailed(error);
}

void TDBListFrm::showPopup(const QPoint& at) {
    if (popup_) popup_->popup(grid_->viewport()->mapToGlobal(at));
}

void TDBListFrm::FormEndDock(ListDocking::Container container) {
    int w = width();
    int h = height();
    const ListDocking::AfterDock after = docking_.FormEndDock(container, w, h);
    // The window takes w and h after FormEndDock only when docking_.StartDocNum is 0.
    if (docking_.StartDocNum == 0) resize(w, h);
    if (after == ListDocking::AfterDock::RequestClose) close();
}

void TDBListFrm::closeEvent(QCloseEvent* event) {
    // When mayClose_ returns false, the window stays open and the list caption is put back as its
    // title.
    if (mayClose_ && !mayClose_()) {
        event->ignore();
        setWindowTitle(kListCaption);
        return;
    }
    event->accept();
    hide();
}

void TDBListFrm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // docking_ is told each new size after the base class has handled it.
    docking_.FormResize(width(), height());
}

}  // namespace korvessa
