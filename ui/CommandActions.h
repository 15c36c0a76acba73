#pragma once
// The registry's commands as Qt actions: one action per menu line, button or
// pop-up entry, each following its command's enabled and checked state and
// running the command when triggered.
#include "session/Commands.h"

#include <QHash>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace korvessa::ui {

class CommandActions : public QObject {
    Q_OBJECT
public:
    explicit CommandActions(CommandRegistry& commands, QObject* parent = nullptr);

    // A new action for `command` showing `caption` (the command's own
    // caption when empty).
    QAction* action(Command command, const QString& caption = QString());
    // A menu entry that runs `work` while taking its enabled state from
    // `enabledBy`.
    QAction* workAction(MenuWork work, Command enabledBy, const QString& caption);
    void fillMenuBar(QMenuBar* bar);
    QMenu* popup(PopupMenu which, QWidget* parent);

private:
    void fill(QMenu* menu, const std::vector<MenuEntry>& entries);
    void sync(Command command);

    CommandRegistry& commands_;
    QMultiHash<int, QAction*> actions_;
};

}  // namespace korvessa::ui
