#pragma once
// The command DBSelect ("DB検索"): the search dialog over the archive list,
// run against the window's views, the archive and the remembered conditions.
class QWidget;

namespace korvessa {
class AppSession;
class ArchiveStartup;
class MainWindowViews;
class UserDialogs;
}  // namespace korvessa

namespace korvessa::ui {

class ArchiveSearchBinding {
public:
    struct Parts {
        MainWindowViews& views;
        ArchiveStartup& archive;
        AppSession& session;
        UserDialogs& dialogs;
        int dpi;  // the screen's pixels per inch as measured at start
        QWidget* window;
    };
    explicit ArchiveSearchBinding(Parts parts) : p_(parts) {}

    // Binds DBSelect's work in the registry of `views`.
    void bind();

private:
    void DBSelectExecute();

    Parts p_;
};

}  // namespace korvessa::ui
