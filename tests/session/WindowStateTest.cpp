// The main window's commands, mode bits and view switches, driven without a
// window.
#include "app/SideFiles.h"
#include "app/Themes.h"
#include "app/WindowSizing.h"
#include "archive/ArchiveListPort.h"
#include "session/Commands.h"
#include "session/MainWindowViews.h"
#include "session/ThemeCommands.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <set>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

using test::ScriptedDialogs;

// The archive list's issue fills the real one; here only its open state and
// row count matter.
class ListWithRows : public ArchiveListPort {
public:
    // The tests set these directly: rows decides hasRows, filtered is what removeFilter clears,
    // and opened follows open and close calls from the views.
    int rows = 0;
    bool filtered = false;
    bool opened = false;
    bool isOpen() const override { return opened; }
    void open() override { opened = true; }
    void close() override { opened = false; }
    bool hasRows() const override { return rows > 0; }
    bool isFiltered() const override { return filtered; }
    void removeFilter() override { filtered = false; }
};

// Each test gets a fresh registry, scripted dialogs, fake list and one MainWindowViews wired to
// them, plus a count of requests to clear the message view.
class WindowState : public ::testing::Test {
protected:
    // Both hooks are set before any test step, so the first DBConnectExecute already reaches this
    // list and this clear callback.
    WindowState() {
        views.setArchiveList(&list);
        views.setClearMessageView([this] { ++clears; });
    }
    CommandRegistry commands;
    ScriptedDialogs dialogs;
    // Declared after commands and dialogs, and members are built in declaration order, so both
    // exist before views takes them.
    MainWindowViews views{commands, dialogs};
    ListWithRows list;
    int clears = 0;
};

// Opening the list with rows enables all five of these; opening an empty list leaves all five
// disabled.
const Command kRowCommands[] = {Command::DBSelect, Command::DispMsgDat, Command::DelMsgDat, Command::ExprtMsgFile,
                                Command::SetListFontSize};

// A fresh registry enables every command except the sixteen listed and checks only DispTAB1. The
// loop walks every index below kCommandCount, so a command added later is checked too.
TEST(Commands, StartStates) {
    CommandRegistry commands;
    const std::set<Command> disabled = {
        Command::MessageSave, Command::SavetoDisk,    Command::OpenWith,     Command::DBUpdate,
        Command::DispMsgDat,  Command::ExprtMsgFile,  Command::DelMsgDat,    Command::Zoom_IncMgn,
        Command::Zoom_DecMgn, Command::FontBarShow,   Command::ButtonBarShow, Command::SetListFontSize,
        Command::EditorPrint, Command::DecryptGpg,    Command::SaveToDiskDGpg, Command::SaveToDiskD2Gpg};
    for (int i = 0; i < kCommandCount; ++i) {
        const auto c = static_cast<Command>(i);
        EXPECT_EQ(commands.isEnabled(c), !disabled.count(c)) << commandInfo(c).name;
        EXPECT_EQ(commands.isChecked(c), c == Command::DispTAB1) << commandInfo(c).name;
    }
    // Image index 6 is also the value DBConnect returns to when the archive list closes.
    EXPECT_EQ(commands.imageIndex(Command::DBConnect), 6);
}

// Captions, hints and menu layout are pinned by exact text, so changing a caption string or the
// order of entries fails here.
TEST(Commands, CaptionsAndMenus) {
    EXPECT_EQ(commandInfo(Command::DBUpdate).caption, QStringLiteral("DB更新"));
    EXPECT_EQ(commandInfo(Command::Zoom_DecMgn).caption, QStringLiteral("表示倍率－"));
    EXPECT_EQ(commandInfo(Command::Theme2).caption, QStringLiteral("ダーク"));
    EXPECT_EQ(commandInfo(Command::FileExit1).hint, QStringLiteral("終了|アプリケーションを終了します"));

    QStringList bar;
    for (const Menu& m : mainMenus()) bar << m.caption;
    EXPECT_EQ(bar, (QStringList{QStringLiteral("ファイル (&F)"), QStringLiteral("操作 (&C)"), QStringLiteral("設定 (&S)"),
                                QStringLiteral("ヘルプ (&H)")}));
    QStringList operations;
    // Separators are written as "-", so the joined string fixes both the captions of menu index 1
    // and how they are grouped.
    for (const MenuEntry& e : mainMenus()[1].entries)
        operations << (e.kind == MenuEntry::Kind::Separator ? QStringLiteral("-") : e.caption);
    EXPECT_EQ(operations.join(u'|'),
              QStringLiteral("DB更新 (&D)|DB接続 (&C)|-|DB検索 (&R)|-|メッセージの表示 (&M)|"
                             "メッセージファイルのエクスポート (&E)|-|DBファイルのバックアップ (&B)|-|メールの一斉送信 (&S)"));
    // The theme submenu must be the last entry of menu index 2, with five entries, of which index
    // 2 runs Theme2.
    const MenuEntry& themes = mainMenus()[2].entries.back();
    ASSERT_EQ(themes.kind, MenuEntry::Kind::Submenu);
    ASSERT_EQ(themes.entries.size(), 5u);
    EXPECT_EQ(themes.entries[2].command, Command::Theme2);
    EXPECT_EQ(themes.entries[2].caption, QStringLiteral("ダーク (&D)"));
}

// execute runs a handler only when the command is both enabled and bound, and returns whether it
// ran; being disabled with a handler, or enabled without one, both return false.
TEST(Commands, ExecuteRunsOnlyEnabledBoundWork) {
    CommandRegistry commands;
    int runs = 0;
    EXPECT_FALSE(commands.execute(Command::DBUpdate));  // disabled, nothing bound
    commands.setHandler(Command::DBUpdate, [&] { ++runs; });
    // A handler is now bound, but the command is still disabled from its start state, so runs
    // stays 0.
    EXPECT_FALSE(commands.execute(Command::DBUpdate));
    commands.setEnabled(Command::DBUpdate, true);
    EXPECT_TRUE(commands.execute(Command::DBUpdate));
    EXPECT_FALSE(commands.execute(Command::DBSelect));  // enabled, nothing bound
    EXPECT_EQ(runs, 1);

    // A derived state follows its rule only; nothing stored overrides it.
    bool allowed = false;
    int changes = 0;
    QObject::connect(&commands, &CommandRegistry::stateChanged, [&](Command c) { changes += c == Command::DBUpdate; });
    // Once deriveEnabled sets a rule, isEnabled follows that rule, and the setEnabled(true) that
    // follows does not let the command run.
    commands.deriveEnabled(Command::DBUpdate, [&] { return allowed; });
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate));
    commands.setEnabled(Command::DBUpdate, true);
    EXPECT_FALSE(commands.execute(Command::DBUpdate));
    allowed = true;
    // refresh reads the rule again; with allowed now true, the second execute runs the handler.
    commands.refresh(Command::DBUpdate);
    EXPECT_TRUE(commands.execute(Command::DBUpdate));
    EXPECT_EQ(runs, 2);
    // Of the three state calls made after connecting, two emitted stateChanged for DBUpdate; the
    // test fixes that count, not which calls emitted.
    EXPECT_EQ(changes, 2);
}

// With rows = 0 the list opens but every row command stays disabled. DBConnect becomes checked
// with image 1 and the mode value becomes 0x0010. The list is docked and active, and no clear is
// requested.
TEST_F(WindowState, OpeningAnEmptyArchiveListLeavesRowCommandsDisabled) {
    views.DBConnectExecute();
    EXPECT_TRUE(commands.isChecked(Command::DBConnect));
    EXPECT_EQ(commands.imageIndex(Command::DBConnect), 1);
    for (Command c : kRowCommands) EXPECT_FALSE(commands.isEnabled(c)) << commandInfo(c).name;
    EXPECT_TRUE(views.mode().test(MainWindowMode::ArchiveOpen));
    EXPECT_EQ(views.mode().pmode(), 0x0010);
    EXPECT_TRUE(views.listDocked());
    EXPECT_TRUE(views.isTabVisible(Page::DbList));
    EXPECT_EQ(views.activePage(), Page::DbList);
    EXPECT_EQ(dialogs.statusTexts.last(), QStringLiteral("DBと接続しました"));
    EXPECT_EQ(clears, 0);
}

// DBConnectExecute toggles the list. The second call closes it, removes its filter, clears the
// message view once and emits archiveListClosed.
TEST_F(WindowState, ClosingTheArchiveListResetsItsCommands) {
    list.rows = 3;
    list.filtered = true;
    views.DBConnectExecute();
    for (Command c : kRowCommands) EXPECT_TRUE(commands.isEnabled(c)) << commandInfo(c).name;
    int listClosed = 0;
    QObject::connect(&views, &MainWindowViews::archiveListClosed, [&] { ++listClosed; });

    views.DBConnectExecute();
    EXPECT_EQ(listClosed, 1) << "what is on screen may no longer be registered";
    EXPECT_FALSE(list.opened);
    EXPECT_FALSE(list.filtered);
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(commands.isChecked(Command::DBConnect));
    EXPECT_EQ(commands.imageIndex(Command::DBConnect), 6);
    for (Command c : {Command::DispMsgDat, Command::DelMsgDat, Command::ExprtMsgFile, Command::SetListFontSize})
        EXPECT_FALSE(commands.isEnabled(c)) << commandInfo(c).name;
    EXPECT_TRUE(commands.isEnabled(Command::DBSelect));  // only opening an empty list disables it
    EXPECT_EQ(views.mode().pmode(), 0);
    EXPECT_FALSE(views.isTabVisible(Page::DbList));
}

// The sender view detaches the drop area and enables attachment drops instead. Switching to backup
// unchecks MLSender, hides its tab and reattaches the drop area, and toggling backup off leaves
// the area attached.
TEST_F(WindowState, SenderThenFileProcessingAndBackLeavesDropsWorking) {
    views.MLSenderExecute();
    EXPECT_FALSE(views.dropAreaAttached());
    EXPECT_TRUE(views.attachmentFileDropEnabled());
    EXPECT_TRUE(views.isTabVisible(Page::MailSend));
    EXPECT_EQ(views.activePage(), Page::MailSend);
    EXPECT_FALSE(views.bodyViewVisible());

    views.DBBackupExecute();
    EXPECT_TRUE(commands.isChecked(Command::DBBackup));
    EXPECT_FALSE(commands.isChecked(Command::MLSender));
    EXPECT_TRUE(views.dropAreaAttached());
    EXPECT_FALSE(views.isTabVisible(Page::MailSend));
    EXPECT_TRUE(views.isTabVisible(Page::DbFile));
    EXPECT_TRUE(views.fileListsVisible());

    views.DBBackupExecute();
    EXPECT_FALSE(commands.isChecked(Command::DBBackup));
    EXPECT_FALSE(views.fileListsVisible());
    EXPECT_FALSE(views.isTabVisible(Page::DbFile));
    EXPECT_TRUE(views.bodyViewVisible());
    EXPECT_TRUE(views.dropAreaAttached());
}

// Opening the archive list while the backup view is on unchecks DBBackup and shows the body view
// again.
TEST_F(WindowState, ArchiveListAfterFileProcessingShowsTheBodyView) {
    views.DBBackupExecute();
    EXPECT_FALSE(views.bodyViewVisible());
    views.DBConnectExecute();
    EXPECT_FALSE(commands.isChecked(Command::DBBackup));
    EXPECT_TRUE(views.bodyViewVisible());
    EXPECT_TRUE(views.mode().test(MainWindowMode::ArchiveOpen));
}

// Both working views are toggled through a member pointer, so each runs the same steps.
// DBConnectExecute toggles, so each pass relies on the one before it leaving the list closed.
TEST_F(WindowState, SwitchingToAWorkingViewClosesTheArchiveList) {
    for (auto [name, toggle] : {std::pair{"backup", &MainWindowViews::DBBackupExecute},
                                std::pair{"sender", &MainWindowViews::MLSenderExecute}}) {
        SCOPED_TRACE(name);
        views.DBConnectExecute();
        ASSERT_TRUE(list.opened);
        (views.*toggle)();
        EXPECT_FALSE(list.opened);
        EXPECT_FALSE(views.mode().test(MainWindowMode::ArchiveOpen));
        EXPECT_FALSE(views.bodyViewVisible());
        (views.*toggle)();
        EXPECT_TRUE(views.bodyViewVisible());
    }
}

// applyTabSettings(false, true) hides Bibliographic and shows Parameters; the two tab commands
// then flip each of them, and Data is hidden at the end.
TEST_F(WindowState, TabCommandsToggleTheirTabs) {
    views.applyTabSettings(false, true);
    EXPECT_FALSE(views.isTabVisible(Page::Bibliographic));
    EXPECT_TRUE(views.isTabVisible(Page::Parameters));
    views.DispTAB1Execute();
    views.DispTAB3Execute();
    EXPECT_TRUE(commands.isChecked(Command::DispTAB1));
    EXPECT_TRUE(views.isTabVisible(Page::Bibliographic));
    EXPECT_FALSE(commands.isChecked(Command::DispTAB3));
    EXPECT_FALSE(views.isTabVisible(Page::Parameters));
    EXPECT_FALSE(views.isTabVisible(Page::Data));
}

// EditorPrint is enabled exactly when the last EditorMouseEnter call passed true.
TEST_F(WindowState, EditorPrintFollowsTheTextUnderThePointer) {
    views.EditorMouseEnter(true);
    EXPECT_TRUE(commands.isEnabled(Command::EditorPrint));
    views.EditorMouseEnter(false);
    EXPECT_FALSE(commands.isEnabled(Command::EditorPrint));
}

// Dragging DbList out counts only while the archive is open, and dragging any other page never
// sets ListUndocked. The first close request on a floating list returns false and docks the list
// back, restoring 0x0010; a close request on a docked list returns true.
TEST_F(WindowState, UndockedListIsDockedBackOnClose) {
    views.pageDraggedOut(Page::DbList);  // closed list: bit stays clear
    EXPECT_FALSE(views.mode().test(MainWindowMode::ListUndocked));
    views.DBConnectExecute();
    views.pageDraggedOut(Page::Html);
    EXPECT_FALSE(views.mode().test(MainWindowMode::ListUndocked));
    views.pageDraggedOut(Page::DbList);
    // Floating adds 0x0100 to the 0x0010 that the open archive set.
    EXPECT_EQ(views.mode().pmode(), 0x0110);
    EXPECT_FALSE(views.listDocked());
    EXPECT_FALSE(views.listWindowCloseRequest());
    EXPECT_TRUE(views.listDocked());
    EXPECT_EQ(views.mode().pmode(), 0x0010);
    EXPECT_TRUE(views.listWindowCloseRequest());
}

// Closing the archive while its list floats docks the list back: the bit
// goes, and the archive opens again with its list as the last page.
TEST_F(WindowState, ClosingTheArchiveDocksAFloatingListBack) {
    views.DBConnectExecute();
    views.pageDraggedOut(Page::DbList);
    ASSERT_TRUE(views.listFloats());
    views.DBConnectExecute();
    EXPECT_FALSE(views.listFloats());
    // Closing the archive cleared the floating bit along with the open one.
    EXPECT_EQ(views.mode().pmode(), 0x0000);
    EXPECT_FALSE(views.isTabVisible(Page::DbList)) << "no list page while the archive is closed";
    views.DBConnectExecute();
    EXPECT_TRUE(views.listDocked());
    EXPECT_EQ(views.activePage(), Page::DbList);
    EXPECT_TRUE(views.listWindowCloseRequest()) << "a docked list hides on close";
}

// Each row gives maximised, on-title, path, the expected return value and the expected status
// text. A maximised window leaves the double click unhandled. Otherwise the click is handled, and
// the path reaches the status bar only when the click is on the title and the path is not empty.
TEST_F(WindowState, TitleBarDoubleClick) {
    const struct {
        bool maximised, onTitle;
        QString path;
        bool handled;
        QString status;
    } cases[] = {
        {true, true, QStringLiteral("/db/mail.fdb"), false, {}},
        {false, true, QStringLiteral("/db/mail.fdb"), true, QStringLiteral("/db/mail.fdb")},
        {false, true, {}, true, {}},
        {false, false, QStringLiteral("/db/mail.fdb"), true, {}},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a row sees only the status texts its own call produced.
        dialogs.statusTexts.clear();
        EXPECT_EQ(views.titleBarDoubleClick(c.maximised, c.onTitle, c.path), c.handled);
        EXPECT_EQ(dialogs.statusTexts.join(QString()), c.status);
    }
}

// DBFileSetExecute closes the open list before calling the function it is given, so shown ends up
// false. It also writes the title from its third argument into the folder passed, with a trailing
// slash, and readFormTitle reads that title back.
TEST_F(WindowState, DatabaseSettingsCloseTheListAndRecordTheTitle) {
    QTemporaryDir folder;
    views.DBConnectExecute();
    bool shown = false;
    views.DBFileSetExecute([&] { shown = list.opened; }, folder.path() + u'/', [] { return QStringLiteral("Korvessa管理"); });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(views.databaseSettingsShown());
    EXPECT_EQ(readFormTitle(folder.path() + u'/'), QStringLiteral("Korvessa管理"));
}

// An argument of 1 to 3 becomes the theme, 4 and -1 both give theme 0, and non-numeric text gives
// no theme. Upper-case --HELP sets helpRequested. A path to the file created here goes to
// mailFiles, whether or not a theme number comes before it.
TEST(StartArguments, ThemeHelpAndFiles) {
    QTemporaryDir dir;
    const QString mail = dir.path() + QStringLiteral("/help.eml");
    // Created empty so that the argument names a file that exists.
    QFile(mail).open(QIODevice::WriteOnly);
    const struct {
        QStringList args;
        std::optional<int> theme;
        bool help;
        QStringList files;
    } cases[] = {
        {{}, std::nullopt, false, {}},
        {{QStringLiteral("2")}, 2, false, {}},
        {{QStringLiteral("3")}, 3, false, {}},
        {{QStringLiteral("4")}, 0, false, {}},
        {{QStringLiteral("-1")}, 0, false, {}},
        {{QStringLiteral("abc")}, std::nullopt, false, {}},
        {{QStringLiteral("--HELP")}, std::nullopt, true, {}},
        {{QStringLiteral("1"), mail}, 1, false, {mail}},
        {{mail}, std::nullopt, false, {mail}},
    };
    for (const auto& c : cases) {
        const StartArguments parsed = parseStartArguments(c.args);
        EXPECT_EQ(parsed.theme, c.theme) << c.args.join(u' ').toStdString();
        EXPECT_EQ(parsed.helpRequested, c.help) << c.args.join(u' ').toStdString();
        EXPECT_EQ(parsed.mailFiles, c.files) << c.args.join(u' ').toStdString();
    }
}

// When asked for the style already in use, ThemeExecute checks its command again and asks nothing.
// For another style it asks: a no unchecks the command and keeps styleNum, and a yes sets styleNum
// and returns Restart.
TEST(ThemeCommands, AskBeforeRestarting) {
    CommandRegistry commands;
    ScriptedDialogs dialogs;
    int styleNum = 1;
    commands.setChecked(Command::Theme1, false);  // the command toggled itself off
    EXPECT_EQ(ThemeExecute(1, styleNum, commands, dialogs), ThemeChange::None);
    EXPECT_TRUE(commands.isChecked(Command::Theme1));
    EXPECT_TRUE(dialogs.questions.empty());

    // Answers are used in order, so the first call gets no and the second gets yes.
    dialogs.yesNoAnswers = {false, true};
    commands.setChecked(Command::Theme2, true);
    EXPECT_EQ(ThemeExecute(2, styleNum, commands, dialogs), ThemeChange::Declined);
    EXPECT_FALSE(commands.isChecked(Command::Theme2));
    EXPECT_EQ(styleNum, 1);
    EXPECT_EQ(ThemeExecute(2, styleNum, commands, dialogs), ThemeChange::Restart);
    EXPECT_EQ(styleNum, 2);
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("スタイル変更を有効にするために\r\nプログラムを再起動します"));
    EXPECT_TRUE(dialogs.questions[0].defaultYes);
}

// Panel widths scale by dpi/96 and drop the fraction: at 120 dpi, 140 becomes 175 and 50 becomes
// 62. Button and tool images step through fixed sizes, with tools staying at 32 at 192 dpi while
// buttons reach 48.
TEST(WindowSizing, FollowsPixelsPerInch) {
    const struct {
        int dpi, buttons, tools, panel0, panel1;
    } cases[] = {
        {96, 24, 24, 140, 50}, {120, 24, 24, 175, 62}, {144, 32, 32, 210, 75}, {192, 48, 32, 280, 100},
    };
    for (const auto& c : cases) {
        const WindowSizing s = sizingForDpi(c.dpi);
        EXPECT_EQ(s.buttonImageSize, c.buttons) << c.dpi;
        EXPECT_EQ(s.toolImageSize, c.tools) << c.dpi;
        EXPECT_EQ(s.statusPanel0Width, c.panel0) << c.dpi;
        EXPECT_EQ(s.statusPanel1Width, c.panel1) << c.dpi;
    }
}

}  // namespace
}  // namespace korvessa
