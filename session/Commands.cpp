/*
 * Holds the command table, the menu layouts and a registry that keeps each command's enabled,
 * checked and image state and its bound work. The static tables are built on first use and indexed
 * by the Command enum's value, so their rows must follow the enum's order. Menus refer to commands
 * by value and read their state from the registry. Each real state change is announced through
 * stateChanged so every bound view can follow. Work runs only through execute or runMenuWork, and
 * both check the enabled state first.
 */
#include "session/Commands.h"

namespace korvessa {
namespace {

// Wraps a UTF-16 literal in a QString; fromUtf16 reads up to the terminating zero.
QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Row i describes Command value i. With fewer rows than kCommandCount, the missing rows would be
// value-initialised (null name, empty caption) and no compile error would result. A row out of
// place gives every later command the wrong name and caption.
const std::array<CommandInfo, kCommandCount>& infos() {
    static const std::array<CommandInfo, kCommandCount> table = {{
        {"MessageOpen", s(u"メールを開く"), {}},
        {"MessageSave", s(u"メールを保存する"), {}},
        {"SavetoDisk", s(u"名前をつけて保存"), {}},
        {"SaveToDiskA1", s(u"名前をつけて保存"), {}},
        {"SaveToDiskA2", s(u"名前をつけて保存"), {}},
        {"OpenWith", s(u"規定のプログラムで開く"), {}},
        {"OpenWithA1", s(u"規定のプログラムで開く"), {}},
        {"OpenWithA2", s(u"規定のプログラムで開く"), {}},
        {"OpenWithRTF", {}, {}},
        {"OpenWithTXT", {}, {}},
        {"DecryptTnefA1", {}, {}},
        {"DecryptGpg", s(u"GnuPG復号"), {}},
        {"DecryptGpgA1", s(u"GnuPG復号"), {}},
        {"SaveToDiskDGpg", s(u"GnuPG復号して保存"), {}},
        {"SaveToDiskD1Gpg", s(u"GnuPG復号して保存"), {}},
        {"SaveToDiskD2Gpg", s(u"GnuPG復号して保存"), {}},
        {"FileExit1", s(u"終了(&X)"), s(u"終了|アプリケーションを終了します")},
        {"DBUpdate", s(u"DB更新"), {}},
        {"DBConnect", s(u"DB接続"), {}},
        {"DBFileSet", s(u"DBファイル設定"), {}},
        {"DispMsgDat", s(u"メッセージの表示"), {}},
        {"ExprtMsgFile", s(u"メッセージファイルのエクスポート"), {}},
        {"DelMsgDat", s(u"メッセージの削除"), {}},
        {"Zoom_IncMgn", s(u"表示倍率＋"), {}},
        {"Zoom_DecMgn", s(u"表示倍率－"), {}},
        {"EditorPrint", s(u"Doc印刷"), {}},
        {"DispTAB1", s(u"書誌情報TAB"), {}},
        {"DispTAB3", s(u"パラメータ設定TAB"), {}},
        {"DBSelect", s(u"DB検索"), {}},
        {"Theme0", s(u"システム設定を使用する"), {}},
        {"Theme1", s(u"ライト"), {}},
        {"Theme2", s(u"ダーク"), {}},
        {"Theme3", s(u"オーロラ"), {}},
        {"Theme4", s(u"クラシック"), {}},
        {"Hcontents", s(u"目次"), {}},
        {"Hkeyword", s(u"キーワード"), {}},
        {"FontBarShow", s(u"フォントメニューバー表示"), {}},
        {"ButtonBarShow", s(u"ボタンメニューバー表示"), {}},
        {"DBBackup", s(u"DBFile Backup"), {}},
        {"FileSetA", s(u"一括選択"), {}},
        {"FileSetS", s(u"個別選択"), {}},
        {"ListOnOff", s(u"List OnOff"), {}},
        {"SetListFontSize", s(u"フォントサイズ"), {}},
        {"MLSender", s(u"Mail Sender"), {}},
        {"InsertC1", s(u"宛先名挿入 [$ToName]"), {}},
        {"InsertC2", s(u"差出人名挿入 [$FrmName]"), {}},
        {"InsertC3", s(u"差出人アドレス挿入 [$FrmAddress]"), {}},
        {"EditUndo1", s(u"元に戻す(&U)"), {}},
        {"EditCut1", s(u"切り取り(&T)"), {}},
        {"EditCopy1", s(u"コピー(&C)"), {}},
        {"EditPaste1", s(u"貼り付け(&P)"), {}},
        {"About", s(u"バージョン情報"), {}},
    }};
    return table;
}

// The menu's caption can differ from the table's, for example by adding a keyboard letter.
MenuEntry item(Command command, const char16_t* caption) {
    MenuEntry e;
    e.kind = MenuEntry::Kind::Command;
    e.command = command;
    e.caption = s(caption);
    return e;
}

// A click on this entry runs `work` through runMenuWork, and `enabledBy` only gates it. Both
// font-size entries are gated by SetListFontSize this way.
MenuEntry entryWork(Command enabledBy, MenuWork work, const char16_t* caption) {
    MenuEntry e = item(enabledBy, caption);
    e.work = work;
    return e;
}

// A default MenuEntry is a separator, because Kind defaults to Separator.
MenuEntry separator() {
    return MenuEntry{};
}

MenuEntry submenu(const char16_t* caption, std::vector<MenuEntry> entries) {
    MenuEntry e;
    e.kind = MenuEntry::Kind::Submenu;
    e.caption = s(caption);
    e.entries = std::move(entries);
    return e;
}

}  // namespace

// There is no bounds check here. Every enumerator is a valid index because the table has exactly
// kCommandCount rows.
const CommandInfo& commandInfo(Command command) {
    return infos()[static_cast<size_t>(command)];
}

// Built on first call and kept for the life of the program. One command can appear in several
// menus (FontBarShow is also in the text body's pop-up), and every copy follows the same registry
// state.
const std::vector<Menu>& mainMenus() {
    using C = Command;
    static const std::vector<Menu> menus = {
        {s(u"ファイル (&F)"),
         {item(C::MessageOpen, u"メールを開く (&O)"), item(C::MessageSave, u"メールを保存する (&M)"), separator(),
          item(C::FontBarShow, u"フォントメニューバー表示 (&F)"),
          item(C::ButtonBarShow, u"ボタンメニューバー表示 (&B)"), separator(), item(C::FileExit1, u"終了(&X)")}},
        {s(u"操作 (&C)"),
         {item(C::DBUpdate, u"DB更新 (&D)"), item(C::DBConnect, u"DB接続 (&C)"), separator(),
          item(C::DBSelect, u"DB検索 (&R)"), separator(), item(C::DispMsgDat, u"メッセージの表示 (&M)"),
          item(C::ExprtMsgFile, u"メッセージファイルのエクスポート (&E)"), separator(),
          item(C::DBBackup, u"DBファイルのバックアップ (&B)"), separator(), item(C::MLSender, u"メールの一斉送信 (&S)")}},
        {s(u"設定 (&S)"),
         {item(C::DBFileSet, u"DBファイル設定(&D)"), separator(), item(C::DispTAB1, u"書誌情報TAB(&T)"),
          item(C::DispTAB3, u"パラメータ設定TAB(&A)"), separator(),
          submenu(u"アプリ・テーマ設定 (&Z)",
                  {item(C::Theme0, u"システム設定を使用する(&Z)"), item(C::Theme1, u"ライト(&Y)"),
                   item(C::Theme2, u"ダーク (&D)"), item(C::Theme3, u"オーロラ(&W)"),
                   item(C::Theme4, u"クラシック(&X)")})}},
        {s(u"ヘルプ (&H)"),
         {item(C::Hcontents, u"目次 (&I)"), item(C::Hkeyword, u"キーワード(&Y)"), separator(),
          item(C::About, u"バージョン情報 (&V)")}},
    };
    return menus;
}

// Pop-up menus have no caption of their own, only entries.
const Menu& popupMenu(PopupMenu which) {
    using C = Command;
    static const Menu textBody = {
        {},
        {item(C::EditorPrint, u"テキストメッセージ印刷 (&T)"), separator(),
         item(C::FontBarShow, u"フォントメニューバー表示 (&F)"), item(C::ButtonBarShow, u"ボタンメニューバー表示 (&B)")}};
    static const Menu firstList = {
        {},
        {item(C::SavetoDisk, u"名前をつけて保存 (&N)"), separator(), item(C::OpenWith, u"規定のプログラムで開く (&W)"),
         separator(), item(C::DecryptGpg, u"GnuPG復号 (&G)"), item(C::SaveToDiskDGpg, u"GnuPG復号して保存 (&H)")}};
    static const Menu secondList = {
        {},
        {item(C::SaveToDiskA2, u"名前をつけて保存 (&N)"), separator(), item(C::OpenWithA2, u"規定のプログラムで開く (&W)"),
         separator(), item(C::SaveToDiskD2Gpg, u"GnuPG復号して保存 (&E)")}};
    static const Menu archiveList = {
        {},
        {item(C::DispMsgDat, u"メッセージの表示 (&R)"), item(C::ExprtMsgFile, u"メッセージファイルのエクスポート (&P)"),
         separator(), item(C::DelMsgDat, u"メッセージの削除 (&D)"), separator(),
         entryWork(C::SetListFontSize, MenuWork::S1Click, u"フォントサイズ (&S) - 縮小"),
         entryWork(C::SetListFontSize, MenuWork::S2Click, u"フォントサイズ (&L) - 拡大")}};
    switch (which) {
        case PopupMenu::TextBodyView: return textBody;
        case PopupMenu::FirstAttachmentList: return firstList;
        case PopupMenu::SecondAttachmentList: return secondList;
        case PopupMenu::ArchiveList: return archiveList;
    }
    // Reached only for a value outside the enum's named ones, which falls back to the text body's
    // menu.
    return textBody;
}

// Every State starts enabled, unchecked and with image -1. Only the listed commands are turned off
// here.
CommandRegistry::CommandRegistry() {
    using C = Command;
    for (C disabled : {C::MessageSave, C::SavetoDisk, C::OpenWith, C::DBUpdate, C::DispMsgDat, C::ExprtMsgFile,
                       C::DelMsgDat, C::Zoom_IncMgn, C::Zoom_DecMgn, C::FontBarShow, C::ButtonBarShow,
                       C::SetListFontSize, C::EditorPrint, C::DecryptGpg, C::SaveToDiskDGpg, C::SaveToDiskD2Gpg})
        state(disabled).enabled = false;
    state(C::DispTAB1).checked = true;
    // The archive list starts closed: its button shows the "connect" picture.
    state(C::DBConnect).image = 6;
}

// A rule, when set, overrides the stored flag. The flag keeps whatever value it held before
// deriveEnabled was called.
bool CommandRegistry::isEnabled(Command command) const {
    const State& st = state(command);
    return st.enabledRule ? st.enabledRule() : st.enabled;
}

void CommandRegistry::setEnabled(Command command, bool enabled) {
    State& st = state(command);
    // The call is ignored while a rule is set. Nothing is emitted for an unchanged value, so views
    // hear only of real changes; setChecked and setImageIndex work the same way.
    if (st.enabledRule || st.enabled == enabled) return;
    st.enabled = enabled;
    Q_EMIT stateChanged(command);
}

void CommandRegistry::setChecked(Command command, bool checked) {
    State& st = state(command);
    if (st.checked == checked) return;
    st.checked = checked;
    Q_EMIT stateChanged(command);
}

void CommandRegistry::setImageIndex(Command command, int image) {
    State& st = state(command);
    if (st.image == image) return;
    st.image = image;
    Q_EMIT stateChanged(command);
}

// Always emits, because the derived value may differ from the stored flag it replaces. Passing an
// empty function returns the command to its stored flag.
void CommandRegistry::deriveEnabled(Command command, std::function<bool()> rule) {
    state(command).enabledRule = std::move(rule);
    Q_EMIT stateChanged(command);
}

// Emits nothing, because binding work changes none of the enabled, checked or image state that the
// signal reports.
void CommandRegistry::setHandler(Command command, std::function<void()> handler) {
    state(command).handler = std::move(handler);
}

// Indexed by the MenuWork value; the two slots match the two enumerators.
void CommandRegistry::setMenuWork(MenuWork work, std::function<void()> handler) {
    menuWork_[static_cast<size_t>(work)] = std::move(handler);
}

// The handler is copied before the check, as in execute, so work that rebinds itself cannot
// destroy the function while it runs. For example, S1Click while SetListFontSize is disabled
// returns false and runs nothing.
bool CommandRegistry::runMenuWork(MenuWork work, Command enabledBy) {
    const std::function<void()> handler = menuWork_[static_cast<size_t>(work)];
    if (!isEnabled(enabledBy) || !handler) return false;
    handler();
    return true;
}

// Returns false without running when the command is disabled by its flag or its rule, or has no
// work bound.
bool CommandRegistry::execute(Command command) {
    if (!isEnabled(command) || !state(command).handler) return false;
    // A copy: the work may rebind its own command.
    const std::function<void()> handler = state(command).handler;
    handler();
    return true;
}

}  // namespace korvessa
