/*
 * Tests for the RTF reader and writer and for the bridge to QTextDocument, comparing results as
 * RichText values made of paragraphs of formatted runs. File cases and inline snippets check the
 * plain text the reader extracts, including code pages, Unicode escapes, skipped destinations and
 * broken input. The writer is checked by reading its output back unchanged and, where LibreOffice
 * is installed, by converting its output there. Tests that build a QTextDocument first create the
 * shared GUI application.
 */
#include "sender/RichTextDocument.h"
#include "sender/RtfReader.h"
#include "sender/RtfWriter.h"
#include "tests/sender/SenderTestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace korvessa {

// Failures show the runs, not bytes.
void PrintTo(const RichText& text, std::ostream* os) {
    // Found by gtest through argument lookup in this namespace. Each paragraph starts with ¶ and
    // each run prints as [text|font,half points,colour,flags]; an absent colour prints as -1, and
    // the four style flags print as one digit each in the order bold, italic, underline,
    // strike-out.
    for (const RichTextParagraph& paragraph : text.paragraphs()) {
        *os << "\n  ¶";
        for (const RichTextRun& run : paragraph) {
            const RichTextFormat& f = run.format;
            *os << " [" << run.text.toStdString() << "|" << f.fontFamily.toStdString() << "," << f.halfPoints << ","
                << (f.rgb ? static_cast<long>(*f.rgb) : -1L) << "," << f.bold << f.italic << f.underline << f.strikeOut
                << "]";
        }
    }
}

namespace {

// The source directory macro expands to a string literal, so it joins the folder path at compile
// time; the name is appended at run time.
QString fixture(const QString& name) {
    return QStringLiteral(KORVESSA_SOURCE_DIR "/tests/sender/fixtures/") + name;
}

// Expected plain text of the LibreOffice fixture: paragraphs joined by line feeds, a tab,
// full-width and supplementary-plane characters, a literal backslash and braces, and an empty
// paragraph before the last placeholder.
const QString kLibreOfficeText = QStringLiteral(
    "[$ToName] 様\nいつもお世話になっております。株式会社クワイルマーの[$FrmName]です。\n"
    "価格は ￥1,000～２,０００ です。\t剝離・𠮟責・髙橋\nBackslash \\ and braces {} stay.\n\n[$FrmAddress]");
const QString kWordPadText =
    QStringLiteral("[$ToName]様\nいつもお世話になっております。ソース表示ー\nリンク Euro €\tend\n￥１００");

// One file-based row: name labels the test instance, path is the RTF file and text is the plain
// text it must read to.
struct FileCase {
    const char* name;
    QString path;
    QString text;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfFileTest : public testing::TestWithParam<FileCase> {};

// Only the plain text is compared here; run formats are checked in
// KeepsFontsSizesColoursAndStyles.
TEST_P(RtfFileTest, ReadsToTheSameText) {
    EXPECT_EQ(readRtf(test::readAll(GetParam().path)).plainText(), GetParam().text);
}

// The third row reads a baseline from the shared test data instead of the fixtures folder, and its
// expected text ends in three spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, RtfFileTest,
    testing::Values(FileCase{"libreoffice", fixture(QStringLiteral("libreoffice-template.rtf")), kLibreOfficeText},
                    FileCase{"wordpad_cp932", fixture(QStringLiteral("wordpad-cp932.rtf")), kWordPadText},
                    FileCase{"outlook_cp1252",
                             test::testData(QStringLiteral(
                                 "tnef/verdammelt-tnef/tests/files/baselines/data-before-name-body.rtf.baseline")),
                             QStringLiteral("asdf   ")}),
    [](const testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

// Returns the first run, in paragraph order, whose text contains piece, or nullptr; the pointer is
// valid only while text lives.
const RichTextRun* runContaining(const RichText& text, const QString& piece) {
    for (const RichTextParagraph& paragraph : text.paragraphs())
        for (const RichTextRun& run : paragraph)
            if (run.text.contains(piece)) return &run;
    return nullptr;
}

// Checks formats on chosen runs: the font family from the font table, the size in half points (22
// is 11 pt), the colour as 0xRRGGBB, and the style flags.
TEST(RtfReader, KeepsFontsSizesColoursAndStyles) {
    const RichText wordPad = readRtf(test::readAll(fixture(QStringLiteral("wordpad-cp932.rtf"))));
    const RichTextRun* source = runContaining(wordPad, QStringLiteral("ソース表示"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->text, QStringLiteral("ソース表示"));
    EXPECT_EQ(source->format.fontFamily, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(source->format.halfPoints, 22);
    EXPECT_EQ(source->format.rgb, std::optional<unsigned>(0xFF0000));
    EXPECT_TRUE(source->format.bold);
    const RichTextRun* link = runContaining(wordPad, QStringLiteral("リンク"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->format.underline);
    EXPECT_EQ(link->format.rgb, std::optional<unsigned>(0x0000FF));
    const RichTextRun* euro = runContaining(wordPad, QStringLiteral("Euro"));
    ASSERT_NE(euro, nullptr);
    EXPECT_EQ(euro->format.fontFamily, QStringLiteral("Calibri"));
    EXPECT_FALSE(euro->format.bold);

    const RichText libreOffice = readRtf(test::readAll(fixture(QStringLiteral("libreoffice-template.rtf"))));
    const RichTextRun* company = runContaining(libreOffice, QStringLiteral("株式会社"));
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->format.rgb, std::optional<unsigned>(0xC00000));
    const RichTextRun* latin = runContaining(libreOffice, QStringLiteral("Backslash"));
    ASSERT_NE(latin, nullptr);
    EXPECT_TRUE(latin->format.italic);
    EXPECT_EQ(latin->format.halfPoints, 28);
}

// Like FileCase, but with the RTF given inline as bytes.
struct SnippetCase {
    const char* name;
    const char* rtf;
    QString text;
};

void PrintTo(const SnippetCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfSnippetTest : public testing::TestWithParam<SnippetCase> {};

// Each row's RTF is a char string, so it reaches readRtf as raw bytes; only the plain text is
// compared.
TEST_P(RtfSnippetTest, ReadsTheText) {
    EXPECT_EQ(readRtf(GetParam().rtf).plainText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfSnippetTest,
    testing::Values(
        SnippetCase{"unicode_fallback_of_two_bytes", "{\\rtf1\\uc2\\u12354\\'82\\'a0x}", QStringLiteral("あx")},
        SnippetCase{"fallback_stops_at_group_end", "{\\rtf1{\\uc3\\u12354?}yz}", QStringLiteral("あyz")},
        SnippetCase{"negative_unicode_and_pair", "{\\rtf1\\uc0\\u-10174\\u-8289\\u-26\\uc1\\u-27?}",
                    QStringLiteral("𠮟\uffe6\uffe5")},
        SnippetCase{"font_charset_picks_code_page",
                    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 X;}}\\f0 \\'e9\\f1 \\'82\\'a0}",
                    QStringLiteral("éあ")},
        SnippetCase{"ignorable_and_known_destinations_skipped",
                    "{\\rtf1{\\*\\unknown {nested} text}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}a{\\header h}b}",
                    QStringLiteral("ab")},
        SnippetCase{"binary_data_skipped", "{\\rtf1 a{\\pict\\bin4 }{x}b}c}", QStringLiteral("ac")},
        SnippetCase{"escaped_symbols", "{\\rtf1 a\\\\b\\{c\\}d\\~e\\-f\\_g}", QStringLiteral("a\\b{c}d ef") + QChar(0x2011) + QStringLiteral("g")},
        SnippetCase{"line_tab_and_paragraphs", "{\\rtf1 a\\line b\\tab c\\par d\\par}", QStringLiteral("a\nb\tc\nd")},
        SnippetCase{"empty_last_paragraph_kept_when_written", "{\\rtf1 a\\par\\par}", QStringLiteral("a\n")},
        SnippetCase{"unbalanced_and_truncated", "{\\rtf1 a}}}b{\\'8", QStringLiteral("a")},
        SnippetCase{"missing_closing_braces", "{\\rtf1{\\b bold", QStringLiteral("bold")},
        SnippetCase{"overlong_control_word_is_no_text", "{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdefghijklmn b}",
                    QStringLiteral("ab")},
        SnippetCase{"raw_cp932_bytes", "{\\rtf1\\ansi\\ansicpg932 \x82\xa0\x83\\\\}", QStringLiteral("あソ")}),
    [](const testing::TestParamInfo<SnippetCase>& row) { return std::string(row.param.name); });

// Feeds 100000 nested groups. The test requires only that reading ends, that the text before them
// is kept and that the nested text does not appear.
TEST(RtfReader, DeepNestingEndsWithoutExhaustingMemory) {
    const QByteArray deep = "{\\rtf1 a" + QByteArray(100000, '{') + "hidden" + QByteArray(100000, '}') + "b}";
    const QString text = readRtf(deep).plainText();
    EXPECT_TRUE(text.startsWith(u'a'));
    EXPECT_FALSE(text.contains(QStringLiteral("hidden")));
}

// Builds text that exercises the writer: characters RTF must escape (backslash, braces),
// characters beyond ANSI and beyond the Basic Multilingual Plane, a line separator and a tab
// inside a run, a font name with braces and a semicolon, and one run with every style flag and a
// colour. plain keeps every field at its default, and other changes only the font.
RichText sampleRichText() {
    RichText text;
    RichTextFormat plain;
    RichTextFormat fancy;
    fancy.fontFamily = QStringLiteral("ＭＳ 明朝");
    fancy.halfPoints = 21;
    fancy.rgb = 0x123456;
    fancy.bold = fancy.italic = fancy.underline = fancy.strikeOut = true;
    RichTextFormat other;
    other.fontFamily = QStringLiteral("Noto Sans {A;B}");
    text.append(QStringLiteral("[$ToName] 様 ¥ \\ {x} 1～2 𠮟 😀"), plain);
    text.append(QStringLiteral("太字"), fancy);
    text.append(QStringLiteral(" next") + QChar(kLineSeparator) + QStringLiteral("line\tand tab"), other);
    // Two paragraph starts in a row leave an empty paragraph in the middle.
    text.startParagraph();
    text.startParagraph();
    text.append(QStringLiteral(" leading blank and digits 123"), plain);
    // This final start leaves an empty last paragraph, which the round trip must keep.
    text.startParagraph();
    return text;
}

TEST(RtfWriter, OwnOutputReadsBackUnchanged) {
    const RichText text = sampleRichText();
    const QByteArray rtf = writeRtf(text);
    EXPECT_TRUE(looksLikeRtf(rtf));
    EXPECT_EQ(readRtf(rtf), text);
    // An empty RichText must also come back unchanged after writing and reading.
    EXPECT_EQ(readRtf(writeRtf(RichText())), RichText());
}

// Whatever the reader makes of a file, our writer must keep: the template
// goes through "$MailBody.rtf" at every close.
TEST(RtfWriter, WhatWasReadSurvivesOurWriter) {
    // Besides the two fixtures, there are two hand-made inputs. The first has a font name built
    // from escaped bytes, plus control characters and a lone surrogate half given as Unicode
    // escapes. The second has a colour table with an empty entry and a component above 255, a
    // colour index past the table and a very large font size.
    const QByteArray inputs[] = {
        test::readAll(fixture(QStringLiteral("libreoffice-template.rtf"))),
        test::readAll(fixture(QStringLiteral("wordpad-cp932.rtf"))),
        "{\\rtf1{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'02X ;}}\\f0\\u1\\u-10174 a\\u7\\'07b}",
        "{\\rtf1{\\colortbl;\\red1;;\\blue300;}\\cf1 a\\cf2 b\\cf3 c\\cf9 d\\fs99999 e}",
    };
    for (const QByteArray& input : inputs) {
        const RichText text = readRtf(input);
        // The first 60 bytes of the input label a failing case.
        EXPECT_EQ(readRtf(writeRtf(text)), text) << input.left(60).toStdString();
    }
}

class RichTextDocumentTest : public testing::Test {
protected:
    // QTextDocument needs a GUI application, so it is created once for the whole suite.
    static void SetUpTestSuite() { test::ensureGuiApplication(); }
};

// fillDocument puts RichText into an editor document and richTextOf reads it back; both directions
// must agree for the fixtures and for sampleRichText.
TEST_F(RichTextDocumentTest, EditorDocumentHoldsTheSameTextAndFormats) {
    for (const QString& path : {fixture(QStringLiteral("libreoffice-template.rtf")), fixture(QStringLiteral("wordpad-cp932.rtf"))}) {
        const RichText text = readRtf(test::readAll(path));
        QTextDocument document;
        fillDocument(document, text);
        EXPECT_EQ(document.toPlainText(), text.plainText()) << path.toStdString();
        EXPECT_EQ(richTextOf(document), text) << path.toStdString();
    }
    QTextDocument document;
    fillDocument(document, sampleRichText());
    EXPECT_EQ(richTextOf(document), sampleRichText());
}

// LibreOffice is too large for the build machines; where it is installed the
// check runs against the real program.
TEST(RtfWriter, LibreOfficeReadsOurOutputWithTheSameText) {
    // Without soffice on PATH, the test is skipped rather than failed.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const QString rtfPath = dir.filePath(QStringLiteral("written.rtf"));
    RichText text = sampleRichText();
    // The trailing empty paragraph is dropped so that plainText() matches the converted text,
    // whose final line feed is removed below.
    text.dropEmptyLastParagraph();
    test::writeAll(rtfPath, writeRtf(text));
    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME points at the temporary folder, so LibreOffice keeps its user profile there.
    env.insert(QStringLiteral("HOME"), dir.path());
    office.setProcessEnvironment(env);
    // Converts written.rtf to UTF-8 text in the same folder; the output takes the input's base
    // name, written.txt.
    office.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), dir.path(), rtfPath});
    // Allows up to 180 seconds for the conversion.
    ASSERT_TRUE(office.waitForFinished(180000));
    const QByteArray converted = test::readAll(dir.filePath(QStringLiteral("written.txt")));
    // A UTF-8 byte order mark at the start is dropped before decoding.
    QString read = QString::fromUtf8(converted.startsWith("\xEF\xBB\xBF") ? converted.mid(3) : converted);
    read.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Line endings are normalised and one trailing line feed is removed before the comparison.
    if (read.endsWith(u'\n')) read.chop(1);
    EXPECT_EQ(read, text.plainText());
}

}  // namespace
}  // namespace korvessa
