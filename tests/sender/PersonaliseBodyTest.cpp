/*
 * Checks how PersonaliseBody fills the [$ToName], [$FrmName] and [$FrmAddress] placeholders. When
 * the recipient name already carries an honorific, one honorific is dropped from the text just
 * after the first [$ToName]. Each row gives a template, a name and the expected body, while the
 * address and sender stay fixed.
 */
#include "sender/PersonaliseBody.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

struct BodyCase {
    const char* name;
    const char16_t* body;
    const char16_t* toName;
    const char16_t* expected;
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class PersonaliseBodyTest : public testing::TestWithParam<BodyCase> {};

TEST_P(PersonaliseBodyTest, FillsTheTemplate) {
    const BodyCase& c = GetParam();
    EXPECT_EQ(PersonaliseBody(QString::fromUtf16(c.body), QString::fromUtf16(c.toName), QStringLiteral("to@x.jp"),
                              QStringLiteral("差出人"), QStringLiteral("me@x.jp")),
              QString::fromUtf16(c.expected));
}

// The window check applies only after the first exact-case [$ToName]. An honorific starting after
// ten characters is still removed, but one after eleven stays, and text before the placeholder is
// never touched. Which honorific goes is set by the list's order, not by position: "さん" goes while
// "先生" stays. A lower-case [$toname] is filled but starts no window. Sender placeholders match in
// any case and are filled after [$ToName], so a name holding "[$FrmName]" becomes the sender name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonaliseBodyTest,
    testing::Values(
        BodyCase{"worked_case_name_with_honorific", u"[$ToName]様\nいつもお世話になります。", u"山田太郎様",
                 u"山田太郎様\nいつもお世話になります。"},
        BodyCase{"worked_case_name_without_honorific", u"[$ToName]様\nいつもお世話になります。", u"山田太郎",
                 u"山田太郎様\nいつもお世話になります。"},
        BodyCase{"worked_case_empty_name_gives_address", u"[$ToName]様\nいつもお世話になります。", u"",
                 u"to@x.jp様\nいつもお世話になります。"},
        BodyCase{"honorific_in_the_middle_of_the_name_counts", u"[$ToName] 様、こんにちは", u"君島一郎",
                 u"君島一郎 、こんにちは"},
        BodyCase{"list_order_decides_not_position", u"[$ToName]先生、さんへ", u"田中さん", u"田中さん先生、へ"},
        BodyCase{"honorific_before_placeholder_stays", u"皆様へ [$ToName]様", u"田中様", u"皆様へ 田中様"},
        BodyCase{"honorific_outside_window_stays", u"[$ToName]12345678901様", u"田中様", u"田中様12345678901様"},
        BodyCase{"honorific_at_window_end_removed", u"[$ToName]1234567890様", u"田中様", u"田中様1234567890"},
        BodyCase{"no_placeholder_removes_nothing", u"皆様 [$FrmName] [$FrmAddress]", u"田中様", u"皆様 差出人 me@x.jp"},
        BodyCase{"lower_case_placeholder_replaced_without_window", u"[$toname]様", u"田中様", u"田中様様"},
        BodyCase{"several_placeholders_first_has_window", u"[$ToName]様 [$TONAME]様", u"田中様", u"田中様 田中様様"},
        BodyCase{"replacement_holding_a_later_placeholder", u"[$ToName]", u"[$FrmName]", u"差出人"},
        BodyCase{"sender_placeholders_any_case", u"[$frmname]<[$FRMADDRESS]>", u"a", u"差出人<me@x.jp>"}),
    [](const testing::TestParamInfo<BodyCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace korvessa
