/*
 * Tests IniFile's reading and writing. Section and key names match in any letter case, and
 * sections of the same name, written in different cases, are read as one. Malformed or missing
 * values fall back to the caller's default. Writing keeps the spelling already in the file and any
 * keys the program does not know.
 */
#include "app/IniFile.h"
#include "app/TextCodec.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvessa;
using korvessa::test::readAll;
using korvessa::test::writeAll;

// The Server key is present with an empty value, so readString returns the empty string rather
// than the default.
TEST(IniFile, ReadsAFileWrittenOnWindows) {
    // CR LF lines, names in other letter case, CP932 values, no byte-order mark.
    const QByteArray windows = encodeCp932(QStringLiteral(
        "[condition]\r\nmlread_path=C:\\メール\r\nTHEME=2\r\n[MAILDB]\r\nserver=\r\n"
        "[Condition]\r\nFontName=ＭＳ ゴシック\r\n"));
    QTemporaryDir dir;
    writeAll(dir.filePath("korvessa.ini"), windows);
    const IniFile ini = IniFile::load(dir.filePath("korvessa.ini"));
    EXPECT_EQ(ini.readString("Condition", "MLRead_Path", "x"), QStringLiteral("C:\\メール"));
    EXPECT_EQ(ini.readInteger("Condition", "Theme", 0), 2);
    EXPECT_TRUE(ini.hasKey("MailDB", "Server"));
    EXPECT_EQ(ini.readString("MailDB", "Server", "localhost"), QString());
    EXPECT_EQ(ini.readString("Condition", "FontName", ""), QStringLiteral("ＭＳ ゴシック"));
}

// "abc" is not a number, so the default 7 is used, and an empty b keeps the default true. $1F is
// read as hex, giving 31. A line without = is skipped, and a missing file gives empty text.
TEST(IniFile, MissingAndMalformedValuesTakeDefaults) {
    const IniFile ini = IniFile::parse(QStringLiteral("[A]\nn=abc\nb=\nhex=$1F\nnoequals\n"));
    EXPECT_EQ(ini.readInteger("A", "n", 7), 7);
    EXPECT_EQ(ini.readInteger("A", "missing", 9), 9);
    EXPECT_TRUE(ini.readBool("A", "b", true));
    EXPECT_EQ(ini.readInteger("A", "hex", 0), 31);
    EXPECT_EQ(ini.readString("B", "n", "d"), QStringLiteral("d"));
    EXPECT_TRUE(IniFile::load("/nonexistent/k.ini").toText().isEmpty());
}

// A write in another letter case updates HomePath under its stored spelling. The new Window
// section is appended with false written as 0, and the file is saved with a UTF-8 mark and CR LF
// line ends.
TEST(IniFile, SavesUtf8WithMarkAndKeepsSpellingAndOtherKeys) {
    IniFile ini = IniFile::parse(QStringLiteral("[Condition]\nHomePath=/old\nUnknown=kept\n"));
    ini.writeString("condition", "HOMEPATH", QStringLiteral("/ホーム"));
    ini.writeBool("Window", "TreeViewSW", false);
    QTemporaryDir dir;
    const QString path = dir.filePath("k.ini");
    ASSERT_TRUE(ini.save(path));
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[Condition]\r\nHomePath=/"));
    EXPECT_TRUE(bytes.contains("Unknown=kept\r\n"));
    EXPECT_TRUE(bytes.contains("[Window]\r\nTreeViewSW=0\r\n"));
    const IniFile back = IniFile::load(path);
    EXPECT_EQ(back.readString("Condition", "homepath", ""), QStringLiteral("/ホーム"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"k.ini"});
}
