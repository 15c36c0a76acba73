#pragma once
// The main window's commands as data: a name, a caption, an enabled and a
// checked state, and the work bound to it. The window binds its actions to
// this registry; the core changes states here and every view follows.
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace korvessa {

enum class Command {
    MessageOpen, MessageSave,
    SavetoDisk, SaveToDiskA1, SaveToDiskA2,
    OpenWith, OpenWithA1, OpenWithA2, OpenWithRTF, OpenWithTXT,
    DecryptTnefA1,
    DecryptGpg, DecryptGpgA1,
    SaveToDiskDGpg, SaveToDiskD1Gpg, SaveToDiskD2Gpg,
    FileExit1,
    DBUpdate, DBConnect, DBFileSet, DispMsgDat, ExprtMsgFile, DelMsgDat,
    Zoom_IncMgn, Zoom_DecMgn,
    EditorPrint,
    DispTAB1, DispTAB3,
    DBSelect,
    Theme0, Theme1, Theme2, Theme3, Theme4,
    Hcontents, Hkeyword,
    FontBarShow, ButtonBarShow,
    DBBackup,
    FileSetA, FileSetS, ListOnOff,
    SetListFontSize,
    MLSender,
    InsertC1, InsertC2, InsertC3,
    EditUndo1, EditCut1, EditCopy1, EditPaste1,
    About,
};
inline constexpr int kCommandCount = static_cast<int>(Command::About) + 1;

struct CommandInfo {
    const char* name;  // the handler's stem: "DBUpdate" for DBUpdateExecute
    QString caption;   // "DB更新"; empty for commands that have none
    QString hint;
};

const CommandInfo& commandInfo(Command command);

// Work of a menu entry that is no command of its own.
enum class MenuWork {
    S1Click,  // the archive list's font one step smaller
    S2Click,  // one step larger
};

// One line of a menu: a command with the menu's own caption, a separator, or
// a submenu holding further entries.
struct MenuEntry {
    enum class Kind { Command, Separator, Submenu } kind = Kind::Separator;
    Command command = Command::MessageOpen;
    QString caption;     // "&" marks the keyboard letter
    QString shortcut;    // "Ctrl+Z" style; empty for none
    std::vector<MenuEntry> entries;  // submenu only
    // An entry with work of its own, which only takes its enabled state from
    // `command`; none when the entry runs the command.
    std::optional<MenuWork> work;
};

struct Menu {
    QString caption;
    std::vector<MenuEntry> entries;
};

// The menu bar, left to right.
const std::vector<Menu>& mainMenus();
// The pop-up menus of the window's parts.
enum class PopupMenu { TextBodyView, FirstAttachmentList, SecondAttachmentList, ArchiveList };
const Menu& popupMenu(PopupMenu which);

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    // Every command in its initial state: the ones that need a message, a
    // list row or a bar moved out start disabled, the rest enabled;
    // "書誌情報TAB" starts checked.
    CommandRegistry();

    bool isEnabled(Command command) const;
    bool isChecked(Command command) const { return state(command).checked; }
    // The button image of a command whose image follows its state.
    int imageIndex(Command command) const { return state(command).image; }

    // Has no effect on a command whose state is derived.
    void setEnabled(Command command, bool enabled);
    // Ties `command`'s enabled state to `rule`: it is asked for, never
    // stored. The owner of what the rule reads calls `refresh` when it
    // changed.
    void deriveEnabled(Command command, std::function<bool()> rule);
    void refresh(Command command) { Q_EMIT stateChanged(command); }
    void setChecked(Command command, bool checked);
    void setImageIndex(Command command, int image);

    // The work a command does; later handlers replace earlier ones.
    void setHandler(Command command, std::function<void()> handler);
    // The work of menu entries that are no commands of their own.
    void setMenuWork(MenuWork work, std::function<void()> handler);
    // Runs the entry's work as a click does: only while `enabledBy` is on.
    bool runMenuWork(MenuWork work, Command enabledBy);
    bool hasHandler(Command command) const { return static_cast<bool>(state(command).handler); }
    // Runs the command as a user would: nothing happens while it is disabled
    // or has no work bound. True when the work ran.
    bool execute(Command command);

Q_SIGNALS:
    // The enabled or checked state or the image of `command` changed.
    void stateChanged(korvessa::Command command);

private:
    struct State {
        bool enabled = true;
        bool checked = false;
        int image = -1;
        std::function<void()> handler;
        std::function<bool()> enabledRule;
    };
    State& state(Command command) { return states_[static_cast<size_t>(command)]; }
    const State& state(Command command) const { return states_[static_cast<size_t>(command)]; }

    std::array<State, kCommandCount> states_;
    std::array<std::function<void()>, 2> menuWork_;
};

}  // namespace korvessa
