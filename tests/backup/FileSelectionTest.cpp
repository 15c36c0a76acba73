// Choosing files for a backup from a real folder: all at once, one by one
// with its limit and status texts, and the list buttons.
#include "backup/FileSelection.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Fixture for every test: a fresh temporary folder, scripted dialogs that record messages and
// status texts instead of showing them, and an empty selection.
class Selection : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FileSelection selection;

    // Writes a one-byte file under the temporary folder and returns its full path, so each name a
    // test selects exists and can be read.
    QString file(const QString& name) {
        const QString path = dir.filePath(name);
        writeAll(path, "x");
        return path;
    }
};

TEST_F(Selection, AllAtOnceTakesVisibleFilesInOrderAndSkipsTheRest) {
    QDir(dir.path()).mkdir("sub");
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The list holds a folder, a normal file, a dot file, a named pipe, a path that was never
    // created and a name padded with spaces. Only b.fdb and the trimmed a.fdb are kept, in listed
    // order, and before() holds bare file names rather than paths.
    const QStringList listed{dir.filePath("sub"), file("b.fdb"), file(".hidden.fdb"), fifo,
                             dir.filePath("gone.fdb"), " " + file("a.fdb") + " "};
    selection.selectAll(listed, dialogs);
    EXPECT_EQ(selection.before(), (QStringList{"b.fdb", "a.fdb"}));
    EXPECT_TRUE(selection.backupEnabled());
    // Skipped entries raise no message as long as at least one file is taken.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Selection, AllAtOnceWithOnlyHiddenFilesSaysSoAndStaysOff) {
    // Both files start with a dot, so nothing is taken: the list stays empty, backup stays off and
    // exactly one message is shown.
    selection.selectAll({file(".a"), file(".b")}, dialogs);
    EXPECT_TRUE(selection.before().isEmpty());
    EXPECT_FALSE(selection.backupEnabled());
    EXPECT_EQ(dialogs.messages, QStringList{"選択対象ファイルはありません"});
}

TEST_F(Selection, AllAtOnceHasNoLimit) {
    QStringList listed;
    // Zero-padded to four digits, f0000 to f1499, giving 1500 distinct names, which is past the
    // limit that selectOne enforces.
    for (int i = 0; i < 1500; ++i) listed << file(QStringLiteral("f%1.fdb").arg(i, 4, 10, QChar(u'0')));
    selection.selectAll(listed, dialogs);
    EXPECT_EQ(selection.before().size(), 1500);
}

TEST_F(Selection, OneByOneNamesWhatHappened) {
    const QString a = file("a.fdb");
    selection.selectOne(a, false, dialogs);
    selection.selectOne(a, false, dialogs);
    // The second argument set to true makes the status text carry the full path in parentheses.
    // A.fdb is kept beside a.fdb because names differ by case.
    selection.selectOne(file("A.fdb"), true, dialogs);
    selection.selectOne(file(".h.fdb"), false, dialogs);
    selection.selectOne(dir.filePath("gone.fdb"), false, dialogs);
    EXPECT_EQ(selection.before(), (QStringList{"a.fdb", "A.fdb"})) << "letter case makes another name";
    // The missing file adds no non-empty status, so five calls leave four texts once the empty
    // ones are dropped.
    QStringList shown;
    for (const QString& s : dialogs.statusTexts)
        if (!s.isEmpty()) shown << s;
    EXPECT_EQ(shown, (QStringList{"選択されました", "すでに選択されています",
                                  "選択されました ( " + dir.filePath("A.fdb") + " )", "非表示ファイル"}));
}

TEST_F(Selection, OneByOneRefusesAnUnreadableFile) {
    // Permissions do not stop root from reading, so the unreadable case cannot be set up.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const QString locked = file("locked.fdb");
    // Keeps only the owner's write bit, so the file can no longer be opened for reading.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    selection.selectOne(locked, false, dialogs);
    EXPECT_TRUE(selection.before().isEmpty());
    EXPECT_EQ(dialogs.statusTexts.last(), "アトリビュートエラー");
}

TEST_F(Selection, OneByOneStopsAtAThousand) {
    QStringList listed;
    for (int i = 0; i < 1001; ++i) listed << file(QStringLiteral("f%1").arg(i));
    for (int i = 0; i < 1000; ++i) selection.selectOne(listed[i], false, dialogs);
    EXPECT_EQ(selection.before().size(), 1000);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "the 1000th name is accepted";
    // The 1001st file is refused: the list stays at 1000 and one message is shown.
    selection.selectOne(listed[1000], false, dialogs);
    EXPECT_EQ(selection.before().size(), 1000);
    EXPECT_EQ(dialogs.messages, QStringList{"選択ファイル数が1000になりました\r\nこれ以上選択できません"});
}

TEST_F(Selection, ListButtonsAndTheLockAfterARun) {
    selection.selectAll({file("a"), file("b"), file("c")}, dialogs);
    // Cutting rows 0 and 1 leaves c as the only row, and backup stays on while one name remains.
    selection.cutRows({0, 1});
    EXPECT_EQ(selection.before(), QStringList{"c"});
    EXPECT_TRUE(selection.backupEnabled());
    selection.removeRows({0});
    EXPECT_FALSE(selection.backupEnabled()) << "Del turns the button off with the last name";
    selection.selectAll({file("a"), file("b")}, dialogs);
    EXPECT_TRUE(selection.selectionEnabled(true));
    // Once a copied name is recorded for row 0, selection is locked until finish().
    selection.takeCopied(0, "【完了】_a");
    EXPECT_FALSE(selection.selectionEnabled(true)) << "a filled after list locks the selection until done";
    // finish() clears both lists and turns backup and selection off for both arguments tested
    // here.
    selection.finish();
    EXPECT_TRUE(selection.before().isEmpty());
    EXPECT_TRUE(selection.after().isEmpty());
    EXPECT_FALSE(selection.backupEnabled());
    EXPECT_FALSE(selection.selectionEnabled(false));
}

}  // namespace
