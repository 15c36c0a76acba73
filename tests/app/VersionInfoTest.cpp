// The version box's lines: the version from the build and the system line
// from os-release and uname.
#include "app/VersionInfo.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace korvessa;

namespace {

TEST(VersionInfo, VersionLineHasFourParts) {
    EXPECT_EQ(versionLine("1.2.3.4"), "バージョン: 1.2.3.4");
    EXPECT_EQ(versionLine("0.1.0"), "バージョン: 0.1.0.0");
    // Whatever version the build reports, the line shows exactly four parts, which is three dots.
    EXPECT_EQ(versionLine(programVersion()).count(u'.'), 3);
    EXPECT_FALSE(programVersion().isEmpty());
}

// One os-release case: the test's label, the file's text, and the whole line expected back as
// UTF-8.
struct OsCase {
    const char* label;
    const char* osRelease;
    const char* expected;
};

class OsLine : public ::testing::TestWithParam<OsCase> {};

// The kernel release and machine stay the same in every case, so only the os-release text changes
// the first line of the result.
TEST_P(OsLine, NamesTheSystemThenTheBuild) {
    const OsCase& c = GetParam();
    EXPECT_EQ(operatingSystemLine(QString::fromUtf8(c.osRelease), "6.1.0-28-amd64", "x86_64"),
              QString::fromUtf8(c.expected));
}

// PRETTY_NAME wins over NAME, single quotes are stripped like double ones, NAME and VERSION are
// joined by a space when no PRETTY_NAME is given, and an empty file gives "Linux".
INSTANTIATE_TEST_SUITE_P(
    App, OsLine,
    ::testing::Values(
        OsCase{"debian", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
               "Debian GNU/Linux 12 (bookworm)\r\nBuild 6.1.0-28-amd64 x86_64"},
        OsCase{"single_quotes", "NAME='Arch Linux'\nPRETTY_NAME='Arch Linux'\n", "Arch Linux\r\nBuild 6.1.0-28-amd64 x86_64"},
        OsCase{"name_and_version", "NAME=Fedora\nVERSION=\"40 (Workstation)\"\n",
               "Fedora 40 (Workstation)\r\nBuild 6.1.0-28-amd64 x86_64"},
        OsCase{"nothing", "", "Linux\r\nBuild 6.1.0-28-amd64 x86_64"}),
    [](const auto& param) { return std::string(param.param.label); });

// Subject and body are separate query fields of the mailto link, so they are compared fully
// decoded rather than as escaped text.
TEST(VersionInfo, SupportMailCarriesSubjectAndBodyAsFields) {
    const QUrl link = supportMailLink();
    EXPECT_EQ(link.scheme(), "mailto");
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "問合せ(Korvessa)");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "プログラムの不具合、要望など");
    EXPECT_EQ(makerWebPage().scheme(), "https");
}

}  // namespace
