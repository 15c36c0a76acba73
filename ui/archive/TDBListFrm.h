#pragma once
// The archive list window: one grid (`DBGrid1`) on the rows of the archive
// view, with the stored column layout, the title-click sort toggle, the
// font size steps, the popup menu and the double click. Where the window
// sits (docked page or floating) is decided by the main window, which also
// answers its close requests.
#include "app/Settings.h"
#include "archive/ListControls.h"

#include <QWidget>
#include <functional>

class QMenu;
class QTableView;

namespace korvessa {
class ArchiveTable;

inline const QString kListCaption = QStringLiteral("DB List View");

class TDBListFrm : public QWidget {
    Q_OBJECT
public:
    explicit TDBListFrm(QWidget* parent = nullptr);

    // The rows shown; the table outlives the window.
    void setTable(ArchiveTable* table);
    QTableView* DBGrid1() const { return grid_; }

    // The stored layout of the ten positions, applied once the settings are
    // read; and the layout now, position by position, for saving.
    void applyColumns(const ListColumns& columns);
    ListColumns columns() const;

    // DBLstFrmFontSize: the grid's cell font, titles keep theirs.
    void setCellFontSize(int points);
    int cellFontSize() const { return fontSize_; }
    void S1Click();  // smaller
    void S2Click();  // larger

    // The main window's PopupMenu1, shown on the grid.
    void setPopupMenu(QMenu* menu) { popup_ = menu; }
    // The row under the grid cursor, -1 when there is none.
    int currentRow() const;
    int srtcnum() const { return sortToggle_.srtcnum(); }
    ListDocking& docking() { return docking_; }
    // FormCloseQuery: asked on every close request; false refuses the close
    // (a floating list is docked back instead of hidden).
    void setCloseQuery(std::function<bool()> mayClose) { mayClose_ = std::move(mayClose); }

    // A docking drag ended in `container`: sizes the window as the rules say
    // and closes it when it was dropped on the toolbar strip.
    void FormEndDock(ListDocking::Container container);

Q_SIGNALS:
    // DBGrid1DblClick: the current row is to be shown.
    void rowDoubleClicked();
    // A title click the table refused, with the error's text.
    void sortFailed(const QString& error);
    void fontSizeChanged(int points);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout();
    void DBGrid1TitleClick(int logicalColumn);
    void showPopup(const QPoint& at);

    QTableView* grid_;
    ArchiveTable* table_ = nullptr;
    ListSortToggle sortToggle_;
    ListDocking docking_;
    std::function<bool()> mayClose_;
    QMenu* popup_ = nullptr;
    int fontSize_ = 8;
    // Positions whose stored field the view does not have keep their stored
    // text, so that saving writes back what was read.
    ListColumns applied_;
    QByteArray headerState_;
    bool layoutPending_ = false;
    // Ctrl+End was the last key while the rows were still being counted: the
    // grid goes to the last row when the count arrives.
    bool endWanted_ = false;
};

}  // namespace korvessa
