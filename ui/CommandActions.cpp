/*
 * Turns registry commands into QActions and keeps them in step with the registry. Each action is
 * filed in a multi-hash under its command's number. When the registry emits stateChanged for a
 * command, every action filed for it (menu line, button, pop-up entry) is updated. Menus and
 * pop-ups are built recursively from MenuEntry trees.
 */
#include "ui/CommandActions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace korvessa::ui {
namespace {

// Only these commands get check marks. For any other action, setChecked has no effect.
bool isCheckable(Command c) {
    switch (c) {
        case Command::DBConnect:
        case Command::DBBackup:
        case Command::MLSender:
        case Command::DispTAB1:
        case Command::DispTAB3:
        case Command::Theme0:
        case Command::Theme1:
        case Command::Theme2:
        case Command::Theme3:
        case Command::Theme4: return true;
        default: return false;
    }
}

}  // namespace

CommandActions::CommandActions(CommandRegistry& commands, QObject* parent) : QObject(parent), commands_(commands) {
    connect(&commands_, &CommandRegistry::stateChanged, this, &CommandActions::sync);
}

QAction* CommandActions::action(Command command, const QString& caption) {
    const CommandInfo& info = commandInfo(command);
    auto* a = new QAction(caption.isEmpty() ? info.caption : caption, this);
    a->setObjectName(QString::fromLatin1(info.name));
    a->setCheckable(isCheckable(command));
    // The status tip is the second '|'-separated part of the hint; for example, "Open|Opens a
    // mail" gives "Opens a mail".
    if (!info.hint.isEmpty()) a->setStatusTip(info.hint.section(u'|', 1));
    connect(a, &QAction::triggered, this, [this, command] {
        commands_.execute(command);
        // The registry decides the check mark, not the click.
        sync(command);
    });
    // Filed so that sync finds this action, along with any others for the same command.
    actions_.insert(static_cast<int>(command), a);
    a->setEnabled(commands_.isEnabled(command));
    a->setChecked(commands_.isChecked(command));
    return a;
}

QAction* CommandActions::workAction(MenuWork work, Command enabledBy, const QString& caption) {
    auto* a = new QAction(caption, this);
    connect(a, &QAction::triggered, this, [this, work, enabledBy] { commands_.runMenuWork(work, enabledBy); });
    // Filed under enabledBy, so sync updates this entry with that command's state; it is not
    // checkable.
    actions_.insert(static_cast<int>(enabledBy), a);
    a->setEnabled(commands_.isEnabled(enabledBy));
    return a;
}

void CommandActions::sync(Command command) {
    // The range covers every action filed for the command, and it is empty when the command has no
    // action.
    const auto range = actions_.equal_range(static_cast<int>(command));
    for (auto it = range.first; it != range.second; ++it) {
        it.value()->setEnabled(commands_.isEnabled(command));
        it.value()->setChecked(commands_.isChecked(command));
    }
}

void CommandActions::fill(QMenu* menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
        switch (e.kind) {
            case MenuEntry::Kind::Separator: menu->addSeparator(); break;
            // Submenus recurse over their nested entries.
            case MenuEntry::Kind::Submenu: fill(menu->addMenu(e.caption), e.entries); break;
            case MenuEntry::Kind::Command: {
                // An entry with work runs that work and takes its enablement from its command; any
                // other entry runs the command itself.
                QAction* a = e.work ? workAction(*e.work, e.command, e.caption) : action(e.command, e.caption);
                if (!e.shortcut.isEmpty()) a->setShortcut(QKeySequence(e.shortcut));
                menu->addAction(a);
                break;
            }
        }
    }
}

void CommandActions::fillMenuBar(QMenuBar* bar) {
    for (const Menu& m : mainMenus()) fill(bar->addMenu(m.caption), m.entries);
}

QMenu* CommandActions::popup(PopupMenu which, QWidget* parent) {
    // Each call makes a new menu, owned by parent.
    auto* menu = new QMenu(parent);
    fill(menu, popupMenu(which).entries);
    return menu;
}

}  // namespace korvessa::ui
