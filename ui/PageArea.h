#pragma once
// The page area under the splitter: "HTML", the two attachment lists,
// "書誌情報", "パラメータ設定", "Data", "DB File処理", "Mail 送信" and, while
// the archive list is open and docked, "DB List View". It draws the window's
// view state and the message view, and hands list events to the core.
#include "session/MainWindowViews.h"

#include <QTabWidget>
#include <array>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;

namespace korvessa {
class AttachmentListEvents;
class MessageView;
class ParameterTable;
}  // namespace korvessa

namespace korvessa::ui {
class CommandActions;
class HtmlView;

class PageArea : public QTabWidget {
    Q_OBJECT
public:
    // `html` becomes the "HTML" page.
    PageArea(MainWindowViews& views, MessageView& view, ParameterTable& parameters, AttachmentListEvents& events,
             CommandActions& actions, HtmlView* html, QWidget* parent = nullptr);

    HtmlView* htmlView() const { return html_; }
    QListWidget* firstList() const { return lists_[0]; }
    QListWidget* secondList() const { return lists_[1]; }
    // The row of the selected item of the first (0) or second (1) list; -1
    // when none is selected.
    int selectedRow(int list) const;
    QLineEdit* field(int index) const { return fields_[static_cast<size_t>(index)]; }
    // The archive list's own window takes the last page when it exists.
    void setListWindow(QWidget* list);
    // The file-processing view takes the place of the "DB File処理" page.
    void setFileProcessingPage(QWidget* content);
    // The sender view's "Mail 送信" page takes the place of the heading.
    void setSenderPage(QWidget* content);
    // The list window out of the page area as a window of its own, and back
    // as its last page.
    void undockListWindow(QSize size);
    void dockListWindow();
    bool listWindowDocked() const { return indexOf(pages_[static_cast<size_t>(Page::DbList)]) >= 0; }

    // The eight field captions of "書誌情報", in record order.
    static const std::array<QString, 8>& fieldCaptions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QWidget* scrollable(QWidget* page);
    QWidget* makeRecordPage();
    QWidget* makeParameterPage();
    QWidget* makeDataPage();
    QListWidget* makeList(int which, CommandActions& actions);
    void syncViews();
    void syncMessage();
    void syncList(int which);
    void syncDataPage();
    void storeParameter(int row);

    MainWindowViews& views_;
    MessageView& view_;
    ParameterTable& parameters_;
    AttachmentListEvents& events_;
    HtmlView* html_ = nullptr;
    std::array<QListWidget*, 2> lists_{};
    std::array<QLineEdit*, 8> fields_{};
    QTableWidget* parameterTable_ = nullptr;
    QPlainTextEdit* rawSource_ = nullptr;
    QPlainTextEdit* bodySource_ = nullptr;
    QString shownRaw_;
    QString shownBodySource_;
    std::array<QWidget*, kPageCount> pages_{};
};

}  // namespace korvessa::ui
