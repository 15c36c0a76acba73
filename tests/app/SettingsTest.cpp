#include "app/IniFile.h"
#include "app/Settings.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvessa;

namespace {

// Loads settings from ini text alone, without touching a file.
Settings loaded(const QString& iniText) {
    Settings s;
    s.load(IniFile::parse(iniText));
    return s;
}

// Saves over optional existing ini text and returns the text that would be written, so tests can
// round-trip through loaded.
QString saved(Settings& s, const QString& iniText = {}, const QVector<bool>& checks = {}) {
    IniFile ini = IniFile::parse(iniText);
    s.save(ini, checks);
    return ini.toText();
}

}  // namespace

// An empty ini yields every built-in default, including 16 file-list column widths and "Dummy
// Data" for each parameter.
TEST(Settings, MissingFileGivesEveryDefaultAndDummyParameters) {
    const Settings s = loaded({});
    EXPECT_EQ(s.Left, 50);
    EXPECT_EQ(s.Width, 640);
    EXPECT_EQ(s.Panel1Height, 300);
    EXPECT_EQ(s.Ldb_Host1, QStringLiteral("localhost"));
    EXPECT_EQ(s.FontName, QStringLiteral("Meiryo UI"));
    EXPECT_EQ(s.SMTP_PortStr, QStringLiteral("25"));
    EXPECT_EQ(s.DBLstFrmFontSize, 8);
    EXPECT_TRUE(s.Home_ShowFlg);
    EXPECT_EQ(s.sColumnWidth.size(), 16);
    for (const auto& row : s.parameters.rows()) EXPECT_EQ(row.value, QStringLiteral("Dummy Data")) << row.key.toStdString();
    EXPECT_EQ(s.parameters.valueOr("ZOOM", "100"), QStringLiteral("100"));
    // First run: seven columns of 200 pixels; ID, account and file name hidden.
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(s.listColumns.columns[n].width, 200);
        // Columns 0, 2 and 8 start hidden.
        EXPECT_EQ(s.listColumns.columns[n].visible, n != 0 && n != 2 && n != 8) << n;
    }
    EXPECT_EQ(s.listColumns.columns[7].title, QStringLiteral("題目"));
    EXPECT_EQ(s.listColumns.columns[9].fieldName, QStringLiteral("MAILBODY"));
}

// Every column stores a field name except column 4. One missing name is enough to restore the
// built-in fields, titles and visibility for all columns, while the stored widths 100 to 109 are
// kept.
TEST(Settings, OneMissingFieldNameRestoresTheBuiltInLayoutButKeepsWidths) {
    QString ini = QStringLiteral("[DBGrid]\n");
    for (int n = 0; n < 10; ++n) {
        ini += QStringLiteral("Visible_%1=1\nColumns_%1=%2\nTitelCaption_%1=T%1\n").arg(n).arg(100 + n);
        if (n != 4) ini += QStringLiteral("FieldName_%1=F%1\n").arg(n);
    }
    const Settings s = loaded(ini);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(s.listColumns.columns[n].width, 100 + n);
        EXPECT_EQ(s.listColumns.columns[n].visible, n != 0 && n != 2 && n != 8);
    }
    EXPECT_EQ(s.listColumns.columns[4].fieldName, QStringLiteral("SENDER_ADDRESS"));
    EXPECT_EQ(s.listColumns.columns[1].title, QStringLiteral("受信日時"));
}

TEST(Settings, StoredColumnOrderSurvives) {
    QString ini = QStringLiteral("[DBGrid]\n");
    for (int n = 0; n < 10; ++n)
        ini += QStringLiteral("Visible_%1=%2\nFieldName_%1=F%3\nTitelCaption_%1=題%3\n").arg(n).arg(n % 2).arg(9 - n);
    Settings s = loaded(ini);
    EXPECT_EQ(s.listColumns.columns[0].fieldName, QStringLiteral("F9"));
    EXPECT_FALSE(s.listColumns.columns[0].visible);
    const Settings back = loaded(saved(s));
    EXPECT_EQ(back.listColumns.columns[3].title, QStringLiteral("題6"));
    EXPECT_TRUE(back.listColumns.columns[3].visible);
}

TEST(Settings, FileListColumnWidths) {
    struct Case {
        int columnNum;
        int expectedWidths;
    };
    // ColumnNum 0 falls back to 16 widths, 3 keeps 3, and 20 is cut to 17. Width keys are numbered
    // from 1, so ColumnW2 fills index 1, and saving writes exactly ColumnW1 to ColumnWn.
    for (const Case c : {Case{0, 16}, Case{3, 3}, Case{20, 17}}) {
        Settings s = loaded(QStringLiteral("[sListView]\nColumnNum=%1\nColumnW2=55\n").arg(c.columnNum));
        EXPECT_EQ(s.sColumnWidth.size(), c.expectedWidths) << c.columnNum;
        EXPECT_EQ(s.sColumnWidth[1], 55);
        const IniFile out = IniFile::parse(saved(s));
        EXPECT_TRUE(out.hasKey("sListView", QStringLiteral("ColumnW%1").arg(c.expectedWidths)));
        EXPECT_FALSE(out.hasKey("sListView", QStringLiteral("ColumnW%1").arg(c.expectedWidths + 1)));
    }
}

// A hidden home path is not saved and HomeFlg is written back as true. When shown, the key is
// written with the spelling HomePATH.
TEST(Settings, HomePathIsWrittenOnlyWhenShownAndHomeFlagComesBackTrue) {
    Settings hidden = loaded(QStringLiteral("[Condition]\nHomeFlg=0\nHomePath=/data\n"));
    EXPECT_FALSE(hidden.Home_ShowFlg);
    const IniFile out = IniFile::parse(saved(hidden));
    EXPECT_FALSE(out.hasKey("Condition", "HomePath"));
    EXPECT_TRUE(out.readBool("Condition", "HomeFlg", false));

    Settings shown = loaded(QStringLiteral("[Condition]\nHomePath=/data\n"));
    EXPECT_TRUE(saved(shown).contains(QStringLiteral("HomePATH=/data\r\n")));
}

// Lowercase sections and keys are still found. A panel height of 3 is raised to 10 and a tree
// width of 5 to 160, and MailAccount3 fills account index 2.
TEST(Settings, KeysInOtherLetterCaseAreFoundAndSmallValuesCorrected) {
    const Settings s = loaded(QStringLiteral(
        "[window]\npanel1height=3\ntreeviewwidth=5\n[CONDITION]\nexpfilename=[Subject]\nmailaccount3=山田 <y@example.jp>\n"
        "[connection]\nsmtp_host=mail.example.jp\n"));
    EXPECT_EQ(s.Panel1Height, 10);
    EXPECT_EQ(s.TreeViewWidth, 160);
    EXPECT_EQ(s.parameters.value("ExpFileName"), QStringLiteral("[Subject]"));
    EXPECT_EQ(s.parameters.mailAccounts().value(2), QStringLiteral("山田 <y@example.jp>"));
    EXPECT_EQ(s.SMTP_HostStr, QStringLiteral("mail.example.jp"));
}

// The 𠮷 in the subject lies outside the 16-bit range, so it also checks that surrogate pairs
// survive saving.
TEST(Settings, JapaneseValuesSurviveSaveAndLoad) {
    Settings s;
    s.MLRead_Path = QStringLiteral("/home/ユーザー/メール");
    s.Msg_FromNameStr = QStringLiteral("山田 太郎");
    s.My_MailSubjectStr = QStringLiteral("ご案内 𠮷野家");
    s.parameters.setValue("Subject", QStringLiteral("*請求*"));
    s.Ldb_Path1 = QStringLiteral("/var/lib/アーカイブ.fdb");
    const Settings back = loaded(saved(s, {}, {true, false, true}));
    EXPECT_EQ(back.MLRead_Path, s.MLRead_Path);
    EXPECT_EQ(back.Msg_FromNameStr, s.Msg_FromNameStr);
    EXPECT_EQ(back.My_MailSubjectStr, s.My_MailSubjectStr);
    EXPECT_EQ(back.parameters.value("Subject"), QStringLiteral("*請求*"));
    EXPECT_EQ(back.Ldb_Path1, s.Ldb_Path1);
    const IniFile out = IniFile::parse(saved(s, {}, {true, false, true}));
    // Three checks were saved; reading four returns false for the fourth.
    EXPECT_EQ(readAddressChecks(out, 4), (QVector<bool>{true, false, true, false}));
}

TEST(Settings, WindowIsKeptOnTheDesktopHorizontally) {
    struct Case {
        int left, width, expected;
    };
    // Desktop from x=0, 1920 wide.
    for (const Case c : {Case{50, 640, 50}, Case{3000, 640, 1280}, Case{-200, 640, 0}, Case{1280, 640, 1280},
                         Case{1281, 640, 1280}})
        EXPECT_EQ(Settings::keepOnDesktopHorizontally(c.left, c.width, 0, 1920), c.expected) << c.left;
    // A desktop that starts left of the primary screen.
    EXPECT_EQ(Settings::keepOnDesktopHorizontally(-1500, 640, -1280, 3200), -1280);
}
