/*
 * Drives TemplateCommands and the template helpers against a temporary home, an editor
 * QTextDocument and scripted dialogs. The dialogs supply file choices and answers, and they record
 * messages and questions. Each test sets the dialog answers, calls one command and then checks the
 * editor text, the files written and what the dialogs saw. lDataPath carries the last used folder
 * from one command to the next.
 */
#include "app/AppFolders.h"
#include "app/SideFiles.h"
#include "app/OpenWithDefault.h"
#include "sender/RichTextDocument.h"
#include "sender/RtfReader.h"
#include "sender/TemplateCommands.h"
#include "sender/TemplateFile.h"
#include "tests/sender/SenderTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

class TemplateTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    void SetUp() override {
        home.makePerUserFolder();
        folders = AppFolders::resolve(home.programFolder(), QStringLiteral("korvessa"));
        editor.setPlainText(QStringLiteral("元の本文"));
    }

    QString file(const QString& name) const { return home.path() + u'/' + name; }

    test::TemporaryHome home;
    AppFolders folders;
    test::ScriptedDialogs dialogs;
    QString lDataPath;
    QTextDocument editor;
    // Declared after editor, lDataPath, folders and dialogs, because members are constructed in
    // declaration order and commands is built from them.
    TemplateCommands commands{editor, lDataPath, folders, dialogs};
};

TEST_F(TemplateTest, LoadReadsRtfOrUtf8TextAndReportsOtherBytes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;  // empty: the load fails and the editor keeps its text
    };
    // The cases are RTF with a Japanese code page, UTF-8 with a byte order mark and CRLF line
    // ends, and RTF content under a .txt name, which is recognised by content rather than suffix.
    // The last case is bytes that are not valid UTF-8, which fail to load.
    const Case cases[] = {
        {"rtf.rtf", "{\\rtf1\\ansi\\ansicpg932 [$ToName]\\'97\\'6c\\par\\b bold}", QStringLiteral("[$ToName]様\nbold")},
        {"text.txt", "\xEF\xBB\xBF[$ToName]\xE6\xA7\x98\r\n\r\nend", QStringLiteral("[$ToName]様\n\nend")},
        {"rtf-named.txt", "{\\rtf1 rich}", QStringLiteral("rich")},
        {"sjis.txt", "\x97\x6c", QString()},
    };
    for (const Case& c : cases) {
        // Each case starts from the same editor text and no messages, so a failed load shows as
        // unchanged text plus exactly one message.
        editor.setPlainText(QStringLiteral("元の本文"));
        dialogs.messages.clear();
        test::writeAll(file(QString::fromLatin1(c.name)), c.bytes);
        dialogs.openAnswers = {FileChoice{{file(QString::fromLatin1(c.name))}, 0}};
        commands.loadFromFile();
        EXPECT_EQ(editor.toPlainText(), c.text.isEmpty() ? QStringLiteral("元の本文") : c.text) << c.name;
        EXPECT_EQ(dialogs.messages.size(), c.text.isEmpty() ? 1 : 0) << c.name;
        EXPECT_TRUE(commands.loadEnabled);
    }
    // The single failure message names the file that could not be read.
    EXPECT_TRUE(dialogs.messages.first().contains(file(QStringLiteral("sjis.txt"))));
    // After loading, lDataPath holds the folder of the last chosen file. Later open dialogs start
    // there, while the first one started in the application data folder.
    EXPECT_EQ(lDataPath, home.path());
    EXPECT_EQ(dialogs.openRequests.front().folder, folders.MyAppDataPath);
    EXPECT_EQ(dialogs.openRequests.back().folder, home.path());
    EXPECT_EQ(dialogs.openRequests.front().filters, kTemplateFilters);
}

TEST_F(TemplateTest, SaveWritesRtfThatReadsBackWithTheFormats) {
    QTextCursor cursor(&editor);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat red;
    red.setForeground(QColor(0xC0, 0, 0));
    red.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("\n赤い太字"), red);
    // The answer has no suffix, yet the file appears as saved.rtf.
    dialogs.saveAnswers = {file(QStringLiteral("saved"))};
    commands.saveToFile();
    const QByteArray rtf = test::readAll(file(QStringLiteral("saved.rtf")));
    ASSERT_TRUE(looksLikeRtf(rtf));
    // What was saved must read back to the same runs the editor holds, formats included.
    EXPECT_EQ(readRtf(rtf), richTextOf(editor));
    EXPECT_EQ(readRtf(rtf).plainText(), QStringLiteral("元の本文\n赤い太字"));
    EXPECT_EQ(lDataPath, home.path());
}

TEST_F(TemplateTest, ClearAsksWithNoAsDefault) {
    // The first question is answered No, which leaves the text; the second is answered Yes, which
    // clears it.
    dialogs.yesNoAnswers = {false, true};
    commands.clear();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("元の本文"));
    commands.clear();
    EXPECT_TRUE(editor.isEmpty());
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[0].text, kClearTemplateQuestion);
    EXPECT_FALSE(dialogs.questions[0].defaultYes);
}

TEST_F(TemplateTest, PlaceholdersReplaceTheSelectionWithBlanksAround) {
    editor.setPlainText(QStringLiteral("Dear NAME, from X at Y"));
    const struct {
        const char* word;
        Placeholder placeholder;
    } cases[] = {{"NAME", Placeholder::ToName}, {"X", Placeholder::FromName}, {"Y", Placeholder::FromAddress}};
    for (const auto& c : cases) {
        QTextCursor cursor = editor.find(QString::fromLatin1(c.word));
        insertPlaceholder(cursor, c.placeholder);
    }
    // Each placeholder replaces the found word and gains one space on each side. Together with the
    // spaces already in the text, that puts two blanks before and after each placeholder.
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Dear  [$ToName] , from  [$FrmName]  at  [$FrmAddress] "));
}

TEST_F(TemplateTest, EditInAssociatedProgramWritesWaitsAndReloads) {
    test::ScriptedEditorAssociation association(home);
    editor.setPlainText(QStringLiteral("before 様"));
    // The command writes the body side file, opens it with the scripted editor through the
    // association, waits for the editor and reloads the result.
    commands.editInAssociatedProgram();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("after 様"));
    EXPECT_TRUE(looksLikeRtf(test::readAll(folders.sideFile(sidefile::MailBody))));
    EXPECT_TRUE(commands.editEnabled);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TemplateTest, SessionBytesFillTheEditorAndComeBackAsRtf) {
    loadTemplateFromSession(editor, test::readAll(QStringLiteral(KORVESSA_SOURCE_DIR "/tests/sender/fixtures/wordpad-cp932.rtf")));
    EXPECT_TRUE(editor.toPlainText().startsWith(QStringLiteral("[$ToName]様\n")));
    const QByteArray stored = templateForSession(editor);
    QTextDocument again;
    loadTemplateFromSession(again, stored);
    EXPECT_EQ(richTextOf(again), richTextOf(editor));

    // Bytes that are neither RTF nor valid UTF-8, and empty bytes, leave the document empty rather
    // than keeping its earlier text.
    loadTemplateFromSession(editor, QByteArray("\x97\x6c"));
    EXPECT_TRUE(editor.isEmpty());
    loadTemplateFromSession(again, QByteArray());
    EXPECT_TRUE(again.isEmpty());
}

}  // namespace
}  // namespace korvessa
