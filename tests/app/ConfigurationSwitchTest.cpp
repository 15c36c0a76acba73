// Switching between the individual and the shared configuration over
// temporary XDG folders, answered by scripted dialogs.
#include "app/ConfigurationSwitch.h"
#include "app/SideFiles.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Every test starts from a shipped configuration with Left=1, so the tests can tell which ini
// ended up where by its Left value.
class ConfigSwitch : public ::testing::Test {
protected:
    TemporaryHome home;
    ScriptedDialogs dialogs;
    // Handed to ConfigurationSwitch by reference; the tests read it afterwards to see whether the
    // switch cleared it.
    bool common_ConfigFlg = true;
    QString shipped = home.programFolder() + "/config/";

    void SetUp() override {
        QDir().mkpath(shipped);
        writeAll(shipped + "korvessa.ini", "[Window]\r\nLeft=1\r\n");
    }
    // Resolves afresh on each call, so calling it after a switch shows what the next start would
    // use.
    AppFolders folders() const { return AppFolders::resolve(home.programFolder(), "korvessa"); }
    // Names are sorted and include hidden files but not . and .., so tests can compare a folder's
    // full contents exactly.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// From the shared configuration, CNum is 1. Answering Yes copies the configuration files into a
// new per-user folder but leaves archive.fdb behind, repoints f there and returns false, meaning
// no restart. The question defaults to No.
TEST_F(ConfigSwitch, ToIndividualCopiesTheSharedConfigurationOnYesAndNoDatabase) {
    const QString shared = home.makeAllUsersFolder();
    writeAll(shared + "korvessa.ini", "[Window]\r\nLeft=2\r\n");
    writeAll(shared + sidefile::RankNames, "正本\r\n");
    writeAll(shared + "archive.fdb", "a large shared database");
    AppFolders f = folders();
    ASSERT_EQ(f.MyAppDataPath, shared);
    ConfigurationSwitch sw(f, common_ConfigFlg, dialogs);
    sw.CheckConfigMode();
    EXPECT_EQ(sw.CNum(), 1);
    EXPECT_EQ(sw.buttonCaption(), "個別設定にする");

    dialogs.yesNoAnswers = {true};
    EXPECT_FALSE(sw.Button1Click());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text, "共通設定からコピーしますか？「No」のときは初期設定になります");
    EXPECT_FALSE(dialogs.questions[0].defaultYes);
    const QString perUser = AppFolders::perUserFolder();
    EXPECT_EQ(filesIn(perUser), (QStringList{sidefile::RankNames, "korvessa.ini"}));
    EXPECT_EQ(readAll(perUser + "korvessa.ini"), "[Window]\r\nLeft=2\r\n");
    EXPECT_EQ(f.MyAppDataPath, perUser);
    EXPECT_EQ(f.IniFilePath, perUser + "korvessa.ini");
    EXPECT_EQ(sw.CNum(), 2);
    EXPECT_EQ(sw.buttonCaption(), "共通設定にする");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// With no shared folder there is nothing to copy, so the shipped ini (Left=1) is taken without
// asking.
TEST_F(ConfigSwitch, ToIndividualWithoutSharedFolderTakesTheShippedSettingsUnasked) {
    AppFolders f = folders();
    ConfigurationSwitch sw(f, common_ConfigFlg, dialogs);
    sw.CheckConfigMode();
    EXPECT_FALSE(sw.Button1Click());
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(readAll(AppFolders::perUserFolder() + "korvessa.ini"), "[Window]\r\nLeft=1\r\n");
    EXPECT_EQ(sw.CNum(), 2);
}

// A file named Quillmar blocks the per-user folder, so one message is shown, f keeps its old path,
// and the mode stays shared.
TEST_F(ConfigSwitch, ToIndividualReportsAFolderThatCannotBeMade) {
    writeAll(home.configHome() + "/Quillmar", "a file where the folder should be");
    AppFolders f = folders();
    const AppFolders before = f;
    ConfigurationSwitch sw(f, common_ConfigFlg, dialogs);
    sw.CheckConfigMode();
    sw.Button1Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("個別設定のフォルダーを作れません")) << dialogs.messages[0].toStdString();
    EXPECT_EQ(f.MyAppDataPath, before.MyAppDataPath);
    EXPECT_EQ(sw.CNum(), 1);
}

// The per-user folder as a user has it: the configuration, the work folder,
// and the embedded archive with a file of the user's own.
QString fillIndividualFolder(const TemporaryHome& home) {
    // Holds configuration files, a password file and a work folder, which a switch to shared may
    // remove. It also holds archive.fdb and memo.txt, which the tests expect to survive.
    const QString perUser = home.makePerUserFolder();
    writeAll(perUser + "korvessa.ini", "[Window]\r\nLeft=3\r\n");
    writeAll(perUser + sidefile::MaskList, "*.fdb\r\n");
    writeAll(perUser + sidefile::SmtpPassCode, "secret");
    QDir().mkpath(perUser + "mail_dat/2nd");
    writeAll(perUser + "mail_dat/2nd/x.eml", "x");
    writeAll(perUser + "archive.fdb", "the user's archive");
    writeAll(perUser + "memo.txt", "the user's note");
    return perUser;
}

// Without a shared folder, the per-user configuration files and work folder are removed and only
// the archive and the user's note remain. f moves to the shipped folder, and one message names the
// kept archive.
TEST_F(ConfigSwitch, ToSharedWithoutSharedFolderKeepsTheArchiveAndGoesOnWithShipped) {
    const QString perUser = fillIndividualFolder(home);
    AppFolders f = folders();
    ASSERT_EQ(f.MyAppDataPath, perUser);
    ConfigurationSwitch sw(f, common_ConfigFlg, dialogs);
    sw.CheckConfigMode();
    ASSERT_EQ(sw.CNum(), 2);
    EXPECT_FALSE(sw.Button1Click()) << "no restart";
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(filesIn(perUser), (QStringList{"archive.fdb", "memo.txt"}));
    EXPECT_EQ(readAll(perUser + "archive.fdb"), "the user's archive");
    EXPECT_EQ(f.MyAppDataPath, shipped);
    EXPECT_EQ(f.IniFilePath, shipped + "korvessa.ini");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("archive.fdb")) << "the user is told what stayed";
}

// An individual configuration and a shared folder with settings of its own.
class ConfigSwitchToShared : public ConfigSwitch {
protected:
    // These initialise after the base class fields, so home already exists; the folders are
    // created before SetUp runs.
    QString perUser = fillIndividualFolder(home);
    QString shared = home.makeAllUsersFolder();
    AppFolders f;
    std::unique_ptr<ConfigurationSwitch> switcher;

    void SetUp() override {
        ConfigSwitch::SetUp();
        writeAll(shared + "korvessa.ini", "[Window]\r\nLeft=9\r\n");
        f = folders();
        switcher = std::make_unique<ConfigurationSwitch>(f, common_ConfigFlg, dialogs);
        switcher->CheckConfigMode();
        // A failed assertion in SetUp ends the test before its body runs.
        ASSERT_EQ(switcher->CNum(), 2);
    }
};

// Answering No keeps the shared folder's own ini (Left=9) and asks for a restart. It clears
// common_ConfigFlg so saving on close changes nothing, and the next resolve lands on the shared
// folder.
TEST_F(ConfigSwitchToShared, NoRestartsOnTheSharedSettingsAndKeepsTheArchive) {
    ConfigurationSwitch& sw = *switcher;
    dialogs.yesNoAnswers = {false};
    EXPECT_TRUE(sw.Button1Click());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text,
              "現在の設定を共通設定にコピーしますか？「No」のときは、すでにある共通設定になります");
    EXPECT_TRUE(dialogs.questions[0].defaultYes);
    EXPECT_FALSE(common_ConfigFlg) << "closing then leaves the settings untouched";
    EXPECT_EQ(dialogs.messages.last(), "プログラムを再起動します");
    EXPECT_EQ(readAll(shared + "korvessa.ini"), "[Window]\r\nLeft=9\r\n");
    EXPECT_EQ(filesIn(perUser), (QStringList{"archive.fdb", "memo.txt"}));
    EXPECT_EQ(f.MyAppDataPath, shared);
    EXPECT_EQ(sw.CNum(), 1);
    EXPECT_EQ(AppFolders::resolve(home.programFolder(), "korvessa").MyAppDataPath, shared)
        << "the next start runs on the shared configuration";
}

// Answering Yes copies the per-user mask, password and ini files over the shared folder's without
// a restart, so the flag stays set. The archive and note stay in the per-user folder.
TEST_F(ConfigSwitchToShared, YesCopiesTheConfigurationButNotTheArchive) {
    ConfigurationSwitch& sw = *switcher;
    dialogs.yesNoAnswers = {true};
    EXPECT_FALSE(sw.Button1Click());
    EXPECT_TRUE(common_ConfigFlg);
    EXPECT_EQ(filesIn(shared), (QStringList{sidefile::MaskList, sidefile::SmtpPassCode, "korvessa.ini"}));
    EXPECT_EQ(readAll(shared + "korvessa.ini"), "[Window]\r\nLeft=3\r\n") << "replaced with the user's";
    EXPECT_EQ(filesIn(perUser), (QStringList{"archive.fdb", "memo.txt"}));
    EXPECT_EQ(f.MyAppDataPath, shared);
    EXPECT_EQ(sw.CNum(), 1);
}

// When the per-user folder held only the ini and an empty work folder, the whole folder is deleted
// and no message is shown.
TEST_F(ConfigSwitch, ToSharedRemovesAFolderThatHeldOnlyTheConfiguration) {
    const QString perUser = home.makePerUserFolder();
    writeAll(perUser + "korvessa.ini", "x");
    QDir().mkpath(perUser + "mail_dat");
    AppFolders f = folders();
    ConfigurationSwitch sw(f, common_ConfigFlg, dialogs);
    sw.CheckConfigMode();
    EXPECT_FALSE(sw.Button1Click());
    EXPECT_FALSE(QFileInfo::exists(perUser));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(sw.CNum(), 1);
}

}  // namespace
