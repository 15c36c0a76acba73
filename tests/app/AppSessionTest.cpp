/*
 * Tests where the program finds its data folder, and how the session loads, saves and cleans up
 * the files kept there. The AppFolders tests run inside a TemporaryHome and show the lookup order:
 * the program's own config folder, then the shared folder under the first XDG config directory,
 * then the per-user folder, each later one winning once it exists. The AppSessionTest fixture
 * creates the per-user folder before resolving, so every session test reads and writes there. The
 * last tests cover the form title file and keyword files in several encodings.
 */
#include "app/AppFolders.h"
#include "app/AppSession.h"
#include "app/IniFile.h"
#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

// Each folder is created in turn and resolve is called again. The per-user folder outranks the
// shared one, which outranks the program's config folder. Work, TNEF and HTML view data folders
// are all derived from whichever data folder wins.
TEST(AppFolders, DataFolderIsTheFirstExistingCandidate) {
    TemporaryHome home;
    const QString program = home.programFolder();

    AppFolders f = AppFolders::resolve(program, "korvessa");
    EXPECT_EQ(f.MyAppDataPath, program + "/config/");
    EXPECT_EQ(f.IniFilePath, program + "/config/korvessa.ini");
    EXPECT_EQ(f.workFolder(), program + "/config/mail_dat/");

    const QString shared = home.makeAllUsersFolder();
    EXPECT_EQ(shared, home.configDirs() + "/Quillmar/KorvessaDB/");
    EXPECT_EQ(AppFolders::resolve(program, "korvessa").MyAppDataPath, shared);

    const QString perUser = home.makePerUserFolder();
    EXPECT_EQ(perUser, home.configHome() + "/Quillmar/KorvessaDB/");
    f = AppFolders::resolve(program, "korvessa");
    EXPECT_EQ(f.MyAppDataPath, perUser);
    EXPECT_EQ(f.htmlViewDataFolder(), perUser + "korvessa.WebView2");
    EXPECT_EQ(f.tnefFolder(), perUser + "mail_dat/2nd/");
}

TEST(AppFolders, OnlyTheFirstOfSeveralConfigDirsCounts) {
    TemporaryHome home;
    // With two colon-separated entries in XDG_CONFIG_DIRS, only the first is searched for the
    // shared folder.
    ScopedEnv dirs("XDG_CONFIG_DIRS", QFile::encodeName(home.configDirs() + ":/etc/xdg"));
    home.makeAllUsersFolder();
    EXPECT_EQ(AppFolders::resolve(home.programFolder(), "korvessa").MyAppDataPath,
              home.configDirs() + "/Quillmar/KorvessaDB/");
}

// preparePerUserFolder returns false when there is nothing to report. On a first start it copies
// the shipped ini unchanged; on a second call it leaves an existing ini alone, as the Theme=3
// check shows.
TEST(AppFolders, FirstStartCreatesThePerUserFolderFromTheShippedSettings) {
    TemporaryHome home;
    QDir().mkpath(home.programFolder() + "/config");
    writeAll(home.programFolder() + "/config/korvessa.ini", "[Condition]\r\nTheme=2\r\n");

    EXPECT_FALSE(AppFolders::preparePerUserFolder(home.programFolder(), "korvessa"));
    const AppFolders f = AppFolders::resolve(home.programFolder(), "korvessa");
    EXPECT_EQ(f.MyAppDataPath, AppFolders::perUserFolder());
    EXPECT_EQ(readAll(f.IniFilePath), "[Condition]\r\nTheme=2\r\n");

    // Later starts leave what the user has changed.
    writeAll(f.IniFilePath, "[Condition]\r\nTheme=3\r\n");
    EXPECT_FALSE(AppFolders::preparePerUserFolder(home.programFolder(), "korvessa"));
    EXPECT_EQ(readAll(f.IniFilePath), "[Condition]\r\nTheme=3\r\n");
}

// When a shared folder exists, no per-user folder is created, so the shared configuration stays in
// use.
TEST(AppFolders, TheSharedConfigurationIsLeftInForce) {
    TemporaryHome home;
    const QString shared = home.makeAllUsersFolder();
    EXPECT_FALSE(AppFolders::preparePerUserFolder(home.programFolder(), "korvessa"));
    EXPECT_FALSE(QFileInfo::exists(AppFolders::perUserFolder()));
    EXPECT_EQ(AppFolders::resolve(home.programFolder(), "korvessa").MyAppDataPath, shared);
}

// XDG_CONFIG_HOME points at a plain file, so the per-user folder cannot be made.
// preparePerUserFolder then returns that folder's path for the message, and resolve falls back to
// the program's config folder.
TEST(AppFolders, AFolderThatCannotBeMadeIsNamedAndTheProgramFolderServes) {
    TemporaryHome home;
    writeAll(home.path() + "/not-a-folder", "x");
    ScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/not-a-folder"));
    EXPECT_EQ(AppFolders::preparePerUserFolder(home.programFolder(), "korvessa"), AppFolders::perUserFolder());
    EXPECT_EQ(AppFolders::resolve(home.programFolder(), "korvessa").MyAppDataPath,
              home.programFolder() + "/config/");
}

// Fields initialise in declaration order: home must exist before data creates the per-user folder,
// and folders must resolve after that so it lands on data.
class AppSessionTest : public ::testing::Test {
protected:
    TemporaryHome home;
    QString data = home.makePerUserFolder();
    AppFolders folders = AppFolders::resolve(home.programFolder(), "korvessa");
    QString side(const QString& name) const { return data + name; }
};

// Each side file uses its own encoding: the address list is UTF-8 with a mark, the mask list
// CP932, the rank names UTF-8 without a mark, and the mail body raw bytes. ADRS1=1 in the ini
// gives checks {false, true}, since only index 1 is set and the list has two addresses.
TEST_F(AppSessionTest, LoadReadsSideFilesInTheirEncodings) {
    writeAll(side(sidefile::MailAddressList), utf8WithBom(QStringLiteral("山田 <y@example.jp>\r\nb@example.jp\r\n")));
    writeAll(data + "korvessa.ini", "[ADCondition]\r\nADRS1=1\r\n");
    writeAll(side(sidefile::MaskList), encodeCp932(QStringLiteral("*.fdb\r\n見積*.txt\r\n")));
    writeAll(side(sidefile::RankNames), QStringLiteral("正本\r\n控え\r\n").toUtf8());
    writeAll(side(sidefile::MailBody), "{\\rtf1 x}");

    AppSession session(folders);
    session.load();
    EXPECT_EQ(session.sideFiles.addressList, (QStringList{"山田 <y@example.jp>", "b@example.jp"}));
    EXPECT_EQ(session.sideFiles.addressChecks, (QVector<bool>{false, true}));
    EXPECT_EQ(session.sideFiles.maskList, (QStringList{"*.fdb", "見積*.txt"}));
    EXPECT_EQ(session.sideFiles.rankNames.value(0), QStringLiteral("正本"));
    EXPECT_EQ(session.sideFiles.mailBodyRtf, QByteArray("{\\rtf1 x}"));
    EXPECT_TRUE(QFileInfo(folders.workFolder()).isDir());
    // A missing password file is created empty, readable by its owner only.
    const QFileInfo pass(side(sidefile::SmtpPassCode));
    EXPECT_TRUE(pass.exists());
    EXPECT_EQ(pass.size(), 0);
    EXPECT_EQ(pass.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// A byte-order mark overrides the CP932 reading the mask list otherwise gets.
TEST_F(AppSessionTest, MaskListWithByteOrderMarkIsReadAsUtf8) {
    writeAll(side(sidefile::MaskList), utf8WithBom(QStringLiteral("見積*.txt\r\n")));
    AppSession session(folders);
    session.load();
    EXPECT_EQ(session.sideFiles.maskList, QStringList{"見積*.txt"});
}

// Saving writes side files as UTF-8 with a mark and CR LF line ends. The single checked address
// becomes ADRS0 in the ini, and a fresh session reads both back.
TEST_F(AppSessionTest, SaveWritesSettingsAndSideFilesTheWindowsWay) {
    AppSession session(folders);
    session.load();
    session.settings.Msg_FromNameStr = QStringLiteral("山田");
    session.sideFiles.addressList = {QStringLiteral("佐藤 <s@example.jp>")};
    session.sideFiles.addressChecks = {true};
    session.sideFiles.maskList = {QStringLiteral("*.fdb")};
    session.save();

    EXPECT_EQ(readAll(side(sidefile::MailAddressList)), utf8WithBom(QStringLiteral("佐藤 <s@example.jp>\r\n")));
    EXPECT_EQ(readAll(side(sidefile::MaskList)), QByteArray("\xEF\xBB\xBF*.fdb\r\n"));
    const IniFile ini = IniFile::load(folders.IniFilePath);
    EXPECT_EQ(ini.readString("Connection", "FromName", ""), QStringLiteral("山田"));
    EXPECT_TRUE(ini.readBool("ADCondition", "ADRS0", false));

    AppSession again(folders);
    again.load();
    EXPECT_EQ(again.settings.Msg_FromNameStr, QStringLiteral("山田"));
    EXPECT_EQ(again.sideFiles.addressChecks, QVector<bool>{true});
}

// With common_ConfigFlg cleared, save writes nothing: the ini and the rank names keep their old
// bytes, and no mask list is created.
TEST_F(AppSessionTest, ClearedConfigFlagLeavesEveryFileUntouched) {
    writeAll(folders.IniFilePath, "[Window]\r\nLeft=7\r\n");
    writeAll(side(sidefile::RankNames), "a\n");
    AppSession session(folders);
    session.load();
    session.settings.Left = 300;
    session.sideFiles.rankNames = {"b"};
    session.common_ConfigFlg = false;
    session.save();
    EXPECT_EQ(readAll(folders.IniFilePath), QByteArray("[Window]\r\nLeft=7\r\n"));
    EXPECT_EQ(readAll(side(sidefile::RankNames)), QByteArray("a\n"));
    EXPECT_FALSE(QFileInfo::exists(side(sidefile::MaskList)));
}

// cleanUp calls the close callback before deleting the HTML view's data folder. It also removes
// the whole work folder with its TNEF subfolder, and reports nothing when all of this succeeds.
TEST_F(AppSessionTest, CleanUpRemovesWorkAndHtmlDataFolders) {
    AppSession session(folders);
    session.load();
    QDir().mkpath(folders.tnefFolder());
    writeAll(folders.tnefFolder() + "a.bin", "x");
    QDir().mkpath(folders.htmlViewDataFolder() + "/Cache");
    bool htmlViewClosed = false;
    ScriptedDialogs dialogs;
    session.cleanUp(dialogs, [&] { htmlViewClosed = true; });
    EXPECT_TRUE(htmlViewClosed);
    EXPECT_FALSE(QFileInfo::exists(folders.workFolder()));
    EXPECT_FALSE(QFileInfo::exists(folders.htmlViewDataFolder()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(FormTitle, WrittenWithMarkAndReadTrimmed) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // The title is written with a byte-order mark and a CR LF ending.
    ASSERT_TRUE(writeFormTitle(folder, QStringLiteral("Korvessa管理 -- archive.fdb")));
    EXPECT_EQ(readAll(folder + sidefile::FormTitle), utf8WithBom(QStringLiteral("Korvessa管理 -- archive.fdb\r\n")));
    writeAll(folder + sidefile::FormTitle, "\xEF\xBB\xBF \t Korvessa\xE7\xAE\xA1\xE7\x90\x86\r\n\r\n");
    // Leading spaces and tabs and trailing line ends are stripped; a missing file reads as an
    // empty string.
    EXPECT_EQ(readFormTitle(folder), QStringLiteral("Korvessa管理"));
    EXPECT_EQ(readFormTitle(folder + "missing/"), QString());
}

// The same lines, including an empty one, must read back identically from CP932, UTF-8 with or
// without a mark, and UTF-16 with its mark.
TEST(SideFiles, KeywordFilesReadInWhateverEncodingTheyWereWritten) {
    QTemporaryDir dir;
    const QStringList keywords = {QStringLiteral("請求書"), QStringLiteral("見積 依頼"), QString(), "ABC"};
    const QString text = joinLines(keywords);
    QByteArray utf16("\xFF\xFE");
    // The UTF-16 bytes are the string's code units as they lie in memory, after the FF FE mark.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (const QByteArray& bytes : {encodeCp932(text), text.toUtf8(), utf8WithBom(text), utf16}) {
        writeAll(dir.filePath("k.txt"), bytes);
        EXPECT_EQ(readDetectedLines(dir.filePath("k.txt")), keywords);
    }
    // A missing file gives no value at all, unlike an empty list.
    EXPECT_FALSE(readDetectedLines(dir.filePath("missing.txt")).has_value());
    // Written back as UTF-8, so that older CP932 files and new ones both read.
    ASSERT_TRUE(writeUtf8Lines(dir.filePath("k.txt"), keywords));
    EXPECT_EQ(readAll(dir.filePath("k.txt")), utf8WithBom(text));
}
