/*
 * Exercises AddressListCommands, which edits an AddressList holding entry strings and a parallel
 * vector of check marks. Each test builds both with use(), scripts the dialog answers, then runs a
 * command and inspects the entries, checks, enabled flags, toggle caption and recorded messages.
 * The own address is shielded from delete and clear. Lists are loaded from and saved to UTF-8
 * files with a byte order mark, and the folder last used is kept in lDataPath. The last test runs
 * the same commands through an AppSession to show that the entries and marks survive a save and
 * reload.
 */
#include "app/AppFolders.h"
#include "app/AppSession.h"
#include "app/SideFiles.h"
#include "sender/AddressListCommands.h"
#include "sender/AddressListFile.h"
#include "app/OpenWithDefault.h"
#include "tests/sender/SenderTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <gtest/gtest.h>

namespace korvessa {
namespace {

// Own address as the commands receive it; tests put it in the list to check that it is shielded.
const QString kOwn = QStringLiteral("\"自分\" <me@example.jp>");

class AddressListTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    void SetUp() override {
        // Each test gets a fresh temporary home and folders resolved from it, so saved side files
        // never carry over between tests.
        home.makePerUserFolder();
        folders = AppFolders::resolve(home.programFolder(), QStringLiteral("korvessa"));
    }

    // Rebuilds the list and the commands from scratch. Tests then read entries and checks straight
    // from these members after each command, so the list must write through to them. Called
    // without checks, the check vector starts empty even when entries do not.
    void use(const QStringList& initial, const QVector<bool>& initialChecks = {}) {
        entries = initial;
        checks = initialChecks;
        list = std::make_unique<AddressList>(entries, checks);
        commands = std::make_unique<AddressListCommands>(*list, ownAddress, lDataPath, folders, dialogs);
    }

    QString dataFile(const QString& name) const { return folders.MyAppDataPath + name; }

    test::TemporaryHome home;
    AppFolders folders;
    test::ScriptedDialogs dialogs;
    QString ownAddress = kOwn;
    QString lDataPath;
    QStringList entries;
    QVector<bool> checks;
    std::unique_ptr<AddressList> list;
    std::unique_ptr<AddressListCommands> commands;
};

TEST_F(AddressListTest, AddTrimsAndRefusesBlanksAndDuplicates) {
    struct Case {
        QString field;
        QStringList expected;
    };
    const QStringList start{QStringLiteral("a@x.jp")};
    const Case cases[] = {
        {QStringLiteral("  b@x.jp \t"), {QStringLiteral("a@x.jp"), QStringLiteral("b@x.jp")}},
        {QStringLiteral("a@x.jp"), start},
        {QStringLiteral(" a@x.jp "), start},
        {QStringLiteral("\u3000"), start},
        {QStringLiteral("   "), start},
        {QStringLiteral("A@x.jp"), {QStringLiteral("a@x.jp"), QStringLiteral("A@x.jp")}},
    };
    for (const Case& c : cases) {
        use(start, {true});
        commands->addEntry(c.field);
        EXPECT_EQ(entries, c.expected) << c.field.toStdString();
        // Each added entry gets a check mark of its own; the new one starts unchecked while the
        // existing mark is kept.
        EXPECT_EQ(checks.size(), entries.size());
        EXPECT_TRUE(checks.first());
        if (entries.size() == 2) {
            EXPECT_FALSE(checks.last());
        }
    }
}

// Add stays disabled while the trimmed field equals an existing entry. selectEntry returns the
// chosen entry's text, and clearing the field drops the selection back to -1.
TEST_F(AddressListTest, EntryFieldEnablesAddAndClearsSelection) {
    use({QStringLiteral("a@x.jp")});
    EXPECT_FALSE(commands->addEnabled);
    commands->entryFieldChanged(QStringLiteral(" a@x.jp"));
    EXPECT_FALSE(commands->addEnabled);
    commands->entryFieldChanged(QStringLiteral("new@x.jp"));
    EXPECT_TRUE(commands->addEnabled);
    EXPECT_EQ(commands->selectEntry(0), QStringLiteral("a@x.jp"));
    commands->entryFieldChanged(QString());
    EXPECT_EQ(commands->selected, -1);
}

// With no selection, delete takes the first entry. After that the list is b then the own address,
// so selecting index 1 hits the own address: it is kept, the protection message is shown, and
// delete stays enabled. On an empty list, delete does nothing.
TEST_F(AddressListTest, DeleteTakesSelectionOrFirstAndProtectsOwnAddress) {
    use({QStringLiteral("a"), QStringLiteral("b"), kOwn});
    commands->deleteEntry();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("b"), kOwn}));
    commands->selectEntry(1);
    commands->deleteEntry();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("b"), kOwn}));
    EXPECT_EQ(dialogs.messages, QStringList{kOwnAddressProtectedMessage});
    EXPECT_TRUE(commands->deleteEnabled);

    use({});
    commands->deleteEntry();
    EXPECT_TRUE(entries.isEmpty());
}

// Only "a" is checked, and each row checks that its mark follows it wherever it moves. Up with no
// selection does nothing. Down with no selection moves the first entry to index 1 and selects it.
// Up is disabled at index 0, and down is disabled at the last index, here 3.
TEST_F(AddressListTest, UpAndDownMoveChecksAlongAndSetEnabledStates) {
    struct Case {
        const char* name;
        int selected;
        bool up;
        QStringList order;
        int selectedAfter;
        bool upEnabled;
        bool downEnabled;
    };
    const Case cases[] = {
        {"up_from_2", 2, true, {"a", "c", "b", "d"}, 1, true, true},
        {"up_from_1", 1, true, {"b", "a", "c", "d"}, 0, false, true},
        {"up_at_top", 0, true, {"a", "b", "c", "d"}, 0, false, true},
        {"up_without_selection", -1, true, {"a", "b", "c", "d"}, -1, false, true},
        {"down_from_1", 1, false, {"a", "c", "b", "d"}, 2, true, true},
        {"down_from_2", 2, false, {"a", "b", "d", "c"}, 3, true, false},
        {"down_at_bottom", 3, false, {"a", "b", "c", "d"}, 3, true, false},
        {"down_without_selection", -1, false, {"b", "a", "c", "d"}, 1, true, true},
    };
    for (const Case& c : cases) {
        use({"a", "b", "c", "d"}, {true, false, false, false});
        commands->selected = c.selected;
        // Picks the command for the row; the other flags are read afterwards.
        c.up ? commands->moveUp() : commands->moveDown();
        EXPECT_EQ(entries, c.order) << c.name;
        EXPECT_EQ(commands->selected, c.selectedAfter) << c.name;
        EXPECT_EQ(commands->upEnabled, c.upEnabled) << c.name;
        EXPECT_EQ(commands->downEnabled, c.downEnabled) << c.name;
        EXPECT_TRUE(checks[entries.indexOf(QStringLiteral("a"))]) << c.name;
        EXPECT_EQ(checks.count(true), 1) << c.name;
    }
}

// Clear asks first with No as the default. The first scripted answer, No, keeps both entries; the
// second, Yes, keeps only the own address, with its mark reset to false. Once the own address is
// empty, clearing removes every entry.
TEST_F(AddressListTest, ClearAsksAndKeepsOnlyTheOwnAddress) {
    use({QStringLiteral("a"), kOwn}, {true, true});
    dialogs.yesNoAnswers = {false, true};
    commands->clearList();
    EXPECT_EQ(entries.size(), 2);
    commands->clearList();
    EXPECT_EQ(entries, QStringList{kOwn});
    EXPECT_EQ(checks, QVector<bool>{false});
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[0].text, kClearListQuestion);
    EXPECT_FALSE(dialogs.questions[0].defaultYes);

    ownAddress.clear();
    dialogs.yesNoAnswers = {true};
    commands->clearList();
    EXPECT_TRUE(entries.isEmpty());
}

// The caption offers "check all" unless every entry is checked, and toggling also clears the
// selection. An empty list counts as all checked, so its caption offers "uncheck all" both before
// and after a toggle.
TEST_F(AddressListTest, ToggleChecksAllThenUnchecksAll) {
    use({QStringLiteral("a"), QStringLiteral("b")}, {true, false});
    EXPECT_EQ(commands->toggleCaption, kCheckAllCaption);
    commands->selected = 1;
    commands->toggleAllChecks();
    EXPECT_EQ(checks, (QVector<bool>{true, true}));
    EXPECT_EQ(commands->toggleCaption, kUncheckAllCaption);
    EXPECT_EQ(commands->selected, -1);
    commands->toggleAllChecks();
    EXPECT_EQ(checks, (QVector<bool>{false, false}));
    EXPECT_EQ(commands->toggleCaption, kCheckAllCaption);

    use({QStringLiteral("a")}, {true});
    EXPECT_EQ(commands->toggleCaption, kUncheckAllCaption);
    use({});
    commands->toggleAllChecks();
    EXPECT_EQ(commands->toggleCaption, kUncheckAllCaption);
}

TEST_F(AddressListTest, LoadReadsEveryLineBreakAndRefusesOtherEncodings) {
    const QString folder = home.path() + QStringLiteral("/lists");
    QDir().mkpath(folder);
    test::writeAll(folder + QStringLiteral("/good.txt"),
                   "\xEF\xBB\xBF\"\xE5\xA4\xAA\xE9\x83\x8E\" <t@x.jp>\r\nb@x.jp\rc@x.jp\n\r\nd@x.jp\r\n");
    test::writeAll(folder + QStringLiteral("/sjis.txt"), "\x91\xBE\x98\x59 <t@x.jp>\r\n");
    use({QStringLiteral("old")}, {true});

    dialogs.openAnswers = {FileChoice{{folder + QStringLiteral("/sjis.txt")}, 0}};
    commands->loadFromFile();
    EXPECT_EQ(entries, QStringList{QStringLiteral("old")});
    EXPECT_EQ(dialogs.messages, QStringList{kListNotUtf8Message});
    EXPECT_EQ(dialogs.openRequests[0].folder, folders.MyAppDataPath);
    EXPECT_EQ(dialogs.openRequests[0].filters, QStringList{kAddressListFilter});
    EXPECT_EQ(lDataPath, folder);

    dialogs.openAnswers = {FileChoice{{folder + QStringLiteral("/good.txt")}, 0}};
    commands->loadFromFile();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("\"太郎\" <t@x.jp>"), QStringLiteral("b@x.jp"),
                                    QStringLiteral("c@x.jp"), QString(), QStringLiteral("d@x.jp")}));
    EXPECT_EQ(checks, QVector<bool>(5, false));
    EXPECT_EQ(dialogs.openRequests[1].folder, folder);

    list->setAllChecked(true);
    commands->toggleCaption = kUncheckAllCaption;
    dialogs.openAnswers = {FileChoice{}};
    commands->loadFromFile();
    EXPECT_EQ(entries.size(), 5);
    EXPECT_EQ(commands->toggleCaption, kCheckAllCaption);
    EXPECT_TRUE(commands->loadEnabled);
}

// A chosen name without an extension gets ".txt" added. The file starts with the byte order mark
// and ends every entry with CRLF, even an empty entry or one carrying a >U symbol, and reading it
// back gives the same list. The second save goes to a missing folder, which shows one message that
// names the path.
TEST_F(AddressListTest, SaveWritesUtf8WithMarkAndCrLf) {
    use({QStringLiteral("\"太郎\" <t@x.jp>"), QString(), QStringLiteral("b@x.jp>U")});
    const QString chosen = home.path() + QStringLiteral("/saved");
    dialogs.saveAnswers = {chosen, home.path() + QStringLiteral("/no/such/folder/x.txt")};
    commands->saveToFile();
    EXPECT_EQ(test::readAll(chosen + QStringLiteral(".txt")),
              QByteArray("\xEF\xBB\xBF\"\xE5\xA4\xAA\xE9\x83\x8E\" <t@x.jp>\r\n\r\nb@x.jp>U\r\n"));
    EXPECT_EQ(lDataPath, home.path());
    EXPECT_EQ(readAddressListFile(chosen + QStringLiteral(".txt")), std::optional<QStringList>(entries));

    commands->saveToFile();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("/no/such/folder/x.txt")));
}

// Editing saves the list to the side file, opens it with the associated program, waits, and then
// reloads it. The reloaded entries replace the list, every mark is reset to false, the caption
// goes back to "check all", and no message is shown.
TEST_F(AddressListTest, EditInAssociatedProgramWaitsAndReloads) {
    test::ScriptedEditorAssociation association(home);
    use({QStringLiteral("before@x.jp"), QStringLiteral("keep@x.jp")}, {true, true});
    commands->editInAssociatedProgram();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("after@x.jp"), QStringLiteral("keep@x.jp")}));
    EXPECT_EQ(checks, (QVector<bool>{false, false}));
    EXPECT_EQ(commands->toggleCaption, kCheckAllCaption);
    EXPECT_TRUE(commands->editEnabled);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// With no opener found, a message is shown. The list is still written to the MailAddressList side
// file, with the byte order mark and CRLF, and then reloaded, so its one mark is reset to false.
TEST_F(AddressListTest, EditWithoutAnOpenerSaysSoAndStillReloads) {
    test::ScriptedEditorAssociation association(home);
    association.hideOpeners();
    use({QStringLiteral("before@x.jp")}, {true});
    commands->editInAssociatedProgram();
    EXPECT_EQ(dialogs.messages, QStringList{kProgramNotStartedMessage});
    EXPECT_EQ(entries, QStringList{QStringLiteral("before@x.jp")});
    EXPECT_EQ(checks, QVector<bool>{false});
    EXPECT_EQ(test::readAll(dataFile(sidefile::MailAddressList)), QByteArray("\xEF\xBB\xBF" "before@x.jp\r\n"));
}

// The first session lives in its own scope, so it is saved and destroyed before a second session
// loads the same folders. Entries and check marks both persist, and a caption computed from the
// reloaded marks offers "check all" because only one of the two is checked.
TEST_F(AddressListTest, SessionKeepsEntriesAndCheckMarksAcrossRuns) {
    {
        AppSession session(folders);
        session.load();
        AddressList sessionList(session.sideFiles.addressList, session.sideFiles.addressChecks);
        AddressListCommands sessionCommands(sessionList, ownAddress, session.settings.LData_Path, folders, dialogs);
        sessionCommands.addEntry(QStringLiteral("a@x.jp"));
        sessionCommands.addEntry(QStringLiteral("b@x.jp>J"));
        sessionList.setChecked(1, true);
        session.save();
    }
    AppSession again(folders);
    again.load();
    EXPECT_EQ(again.sideFiles.addressList, (QStringList{QStringLiteral("a@x.jp"), QStringLiteral("b@x.jp>J")}));
    EXPECT_EQ(again.sideFiles.addressChecks, (QVector<bool>{false, true}));
    AddressList reloaded(again.sideFiles.addressList, again.sideFiles.addressChecks);
    EXPECT_EQ(AddressListCommands(reloaded, ownAddress, again.settings.LData_Path, folders, dialogs).toggleCaption,
              kCheckAllCaption);
}

}  // namespace
}  // namespace korvessa
