// The target-name rule, the delimiter table, the file mask, the mark history
// and the browser's root and sizes, each as a table of cases.
#include "backup/BackupName.h"
#include "backup/BrowserRules.h"
#include "backup/FileMask.h"
#include "backup/MarkHistory.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvessa;

namespace {

const QDate kDay(2026, 3, 7);

// One row of the naming table: delimiter is the index that delimiterForIndex turns into
// underscore, hyphen, blank or nothing (0 to 3), header puts the mark in front of the stem and
// footer puts the day after it.
struct NameCase {
    const char* label;
    const char* name;
    const char* mark;
    int delimiter;
    bool header;
    bool footer;
    const char* expected;  // nullptr: not copied
};

class TargetName : public ::testing::TestWithParam<NameCase> {};

// The fields go into BackupNaming as mark, delimiter text, header switch, footer switch and day;
// when no name is expected, the failure message prints whatever name did come back.
TEST_P(TargetName, FollowsTheNamingRule) {
    const NameCase& c = GetParam();
    const BackupNaming naming{QString::fromUtf8(c.mark), delimiterForIndex(c.delimiter), c.header, c.footer, kDay};
    const std::optional<QString> target = backupTargetName(QString::fromUtf8(c.name), naming);
    if (!c.expected) {
        EXPECT_FALSE(target.has_value()) << target.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(*target, QString::fromUtf8(c.expected));
}

// Traced for "both": main.fdb splits at its last dot into main and .fdb, the mark and an
// underscore go in front and an underscore and 20260307 behind. A name already carrying the mark
// at its front, or an empty or blank mark, gives no name, while a real mark with both switches off
// keeps the name unchanged.
INSTANTIATE_TEST_SUITE_P(
    Backup, TargetName,
    ::testing::Values(
        NameCase{"header_only", "main.fdb", "【完了】", 0, true, false, "【完了】_main.fdb"},
        NameCase{"footer_only", "main.fdb", "【完了】", 0, false, true, "main_20260307.fdb"},
        NameCase{"both", "main.fdb", "【完了】", 0, true, true, "【完了】_main_20260307.fdb"},
        NameCase{"no_delimiter_both", "main.fdb", "【完了】", 3, true, true, "【完了】main20260307.fdb"},
        NameCase{"hyphen_no_extension", "data", "X", 1, false, true, "data-20260307"},
        NameCase{"blank_delimiter", "main.fdb", "控", 2, true, true, "控 main 20260307.fdb"},
        NameCase{"neither_switch", "a.fdb", "X", 0, false, false, "a.fdb"},
        NameCase{"last_dot_splits", "arch.2024.fdb", "X", 0, false, true, "arch.2024_20260307.fdb"},
        NameCase{"name_trimmed", "  main.fdb ", " 【完了】 ", 0, true, false, "【完了】_main.fdb"},
        NameCase{"already_marked", "【完了】_old.fdb", "【完了】", 0, true, false, nullptr},
        NameCase{"empty_mark_copies_nothing", "main.fdb", "", 0, false, false, nullptr},
        NameCase{"blank_mark_copies_nothing", "main.fdb", "   ", 0, true, true, nullptr}),
    [](const auto& param) { return std::string(param.param.label); });

// All four delimiters map both ways; index 9, outside them, reads back as the underscore.
TEST(Delimiter, IndexAndTextGoBothWays) {
    const QStringList texts{"_", "-", " ", ""};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(delimiterForIndex(i), texts[i]);
        EXPECT_EQ(indexForDelimiter(texts[i]), i);
    }
    EXPECT_EQ(delimiterForIndex(9), "_") << "a stored index out of range reads as the default";
}

struct MaskCase {
    const char* label;
    const char* name;
    QStringList lines;
    bool matches;
};

class Mask : public ::testing::TestWithParam<MaskCase> {};

// Matching ignores case and compares a line's last four characters with the end of the name, so
// *.html admits a.xhtml while *.db, whose last four are *.db itself, cannot match abc.db. Blanks
// around a line are dropped, a plain name like data.fdb admits nothing, and *.fdb;*.gdb counts
// only by .gdb.
TEST_P(Mask, AdmitsByTheLastFourCharacters) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(FileMaskMatch(QString::fromUtf8(c.name), c.lines), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Backup, Mask,
    ::testing::Values(MaskCase{"fdb", "abc.fdb", {"*.fdb"}, true},
                      MaskCase{"fdb_upper_case", "ABC.FDB", {"*.fdb"}, true},
                      MaskCase{"html_admits_xhtml", "a.xhtml", {"*.html"}, true},
                      MaskCase{"short_line_tail", "abc.db", {"*.db"}, false},
                      MaskCase{"star_dot_star", "anything.txt", {"data.fdb", "*.*"}, true},
                      MaskCase{"plain_name_ignored", "data.fdb", {"data.fdb"}, false},
                      MaskCase{"semicolon_line_counts_last_four", "a.fdb", {"*.fdb;*.gdb"}, false},
                      MaskCase{"semicolon_line_admits_gdb", "a.gdb", {"*.fdb;*.gdb"}, true},
                      MaskCase{"second_line", "x.gdb", {"*.fdb", " *.gdb "}, true},
                      MaskCase{"no_lines", "a.fdb", {}, false}),
    [](const auto& param) { return std::string(param.param.label); });

// After the name come whether it is a folder and whether the mask is on: folders always show,
// files only through a mask line while it is on.
TEST(Mask, FileListShowsFoldersAlwaysAndFilesByMaskWhileOn) {
    const QStringList lines{"*.fdb", "*.gdb"};
    EXPECT_TRUE(showInFileList("sub", true, true, lines));
    EXPECT_TRUE(showInFileList("a.fdb", false, true, lines));
    EXPECT_TRUE(showInFileList("b.GDB", false, true, lines));
    EXPECT_FALSE(showInFileList("c.txt", false, true, lines));
    EXPECT_TRUE(showInFileList("c.txt", false, false, lines)) << "mask off shows everything";
}

// Semicolons and every blank are removed, so the remaining lines run together; text made only of
// those characters comes out empty.
TEST(Mask, BoxUpkeepDropsSemicolonsAndBlanks) {
    EXPECT_EQ(cleanMaskText("  *.fdb;*.gdb ; "), "*.fdb*.gdb");
    EXPECT_EQ(cleanMaskText(" ; ;; "), "") << "then the box is emptied with the message";
}

// Without a stored file the history is the three built-in marks plus a trailing empty entry, with
// an empty box; a stored list is kept as given and its first entry fills the box.
TEST(MarkHistory, StartsWithTheBuiltInMarksWithoutAFile) {
    const MarkHistory none(std::nullopt);
    EXPECT_EQ(none.entries(), (QStringList{"【完了】", "【重要】", "【保護】", ""}));
    EXPECT_EQ(none.initialText(), "");
    const MarkHistory stored(QStringList{"正本", "控え"});
    EXPECT_EQ(stored.entries(), (QStringList{"正本", "控え"}));
    EXPECT_EQ(stored.initialText(), "正本");
}

// Entering cleans the text, here dropping inner blanks and the trailing underscore, puts it on top
// and drops its older copy. Text of only half- and full-width underscores and blanks cleans to
// empty, and then the entry at index 2, 【保護】 after the reorder, is deleted.
TEST(MarkHistory, EnterCleansTheTextAndPutsItOnTop) {
    MarkHistory history(QStringList{"【完了】", "【重要】", "【保護】"});
    EXPECT_EQ(history.enter("【 重要 】_", -1), "【重要】");
    EXPECT_EQ(history.entries(), (QStringList{"【重要】", "【完了】", "【保護】"})) << "the older copy goes";
    EXPECT_EQ(history.enter("＿ _ ", 2), "");
    EXPECT_EQ(history.entries(), (QStringList{"【重要】", "【完了】"})) << "an empty text deletes the picked entry";
}

// Twenty-five entries added oldest first leave the twenty newest, 24 on top down to 5.
TEST(MarkHistory, KeepsTwentyAndWarnsAboutSafety) {
    MarkHistory history(QStringList{});
    for (int i = 0; i < 25; ++i) history.maintain(QString::number(i));
    EXPECT_EQ(history.entries().size(), 20);
    EXPECT_EQ(history.entries().first(), "24");
    EXPECT_EQ(MarkHistory::warningFor("【安全】").value_or(QString()), "安全は使いません");
    EXPECT_FALSE(MarkHistory::warningFor("【完了】").has_value());
}

struct MaskBoxCase {
    int panelHeight;
    int dpi;
    int expected;  // -1: hidden
};

class MaskBoxHeight : public ::testing::TestWithParam<MaskBoxCase> {};

// The box gets what the panel leaves over a fixed part of 348 pixels at 96 dpi, scaled by dpi over
// 96; a panel exactly that tall gives a zero-height box and one pixel less hides it.
TEST_P(MaskBoxHeight, TakesWhatThePanelLeavesUnderItsFixedPart) {
    const MaskBoxCase& c = GetParam();
    const std::optional<int> height = maskBoxHeight(c.panelHeight, c.dpi);
    EXPECT_EQ(height.value_or(-1), c.expected);
}

// At 144 dpi the fixed part is 348 × 1.5 = 522, so 600 leaves 78 and 521 hides the box; at 120 dpi
// it is 435, so 600 leaves 165.
INSTANTIATE_TEST_SUITE_P(Backup, MaskBoxHeight,
                         ::testing::Values(MaskBoxCase{500, 96, 152}, MaskBoxCase{348, 96, 0},
                                           MaskBoxCase{347, 96, -1}, MaskBoxCase{600, 144, 78},
                                           MaskBoxCase{521, 144, -1}, MaskBoxCase{600, 120, 165}));

// The setting is trimmed and cleaned; an empty or blank setting, or a folder that does not exist,
// falls back to the desktop folder, which must itself exist.
TEST(Browser, RootIsTheTrimmedHomeFolderElseTheDesktop) {
    QTemporaryDir dir;
    EXPECT_EQ(browserRoot("  " + dir.path() + " "), QDir::cleanPath(dir.path()));
    EXPECT_EQ(browserRoot(""), desktopFolder());
    EXPECT_EQ(browserRoot("   "), desktopFolder());
    EXPECT_EQ(browserRoot(dir.filePath("missing")), desktopFolder());
    EXPECT_TRUE(QFileInfo(desktopFolder()).isDir());
}

// Widths 0 to 9 come back as 100; 10 and above stay as they are.
TEST(Browser, ATreeNarrowerThanTenComesBackAHundredWide) {
    EXPECT_EQ(treeWidthWhenShown(0), 100);
    EXPECT_EQ(treeWidthWhenShown(9), 100);
    EXPECT_EQ(treeWidthWhenShown(10), 10);
    EXPECT_EQ(treeWidthWhenShown(240), 240);
}

}  // namespace
