/*
 * Moves every Settings field to and from an IniFile, section by section, with a default for each
 * missing key. load fills the fields and repairs a few values: Panel1Height is floored,
 * TreeViewWidth and sColumnNum are reset when too small or zero, and the column layout is replaced
 * when any field name is blank. save writes the fields back and also takes the ADCondition check
 * marks, which readAddressChecks reads separately. The section names are shared constants, so both
 * directions use the same section and key for each field.
 */
#include "app/Settings.h"

namespace korvessa {
namespace {

// Section names shared by load, save and readAddressChecks, so a key read from one section is
// written back to the same one.
const QString kWindow = QStringLiteral("Window");
const QString kLWindow = QStringLiteral("LWindow");
const QString kCondition = QStringLiteral("Condition");
const QString kMailDB = QStringLiteral("MailDB");
const QString kDBGrid = QStringLiteral("DBGrid");
const QString kSListView = QStringLiteral("sListView");
const QString kConnection = QStringLiteral("Connection");
const QString kADCondition = QStringLiteral("ADCondition");

// Cap on the sListView widths kept: load reads ColumnW1 up to ColumnW17 at most, whatever
// ColumnNum says.
constexpr int kMaxStoredColumnWidths = 17;

struct BuiltInColumn {
    const char* field;
    const char* title;
};
// Field name and title for each of the ten list positions, in position order. applyBuiltInLayout
// copies them by index, so the count must match ListColumns::columns.
constexpr BuiltInColumn kBuiltInColumns[10] = {
    {"MESSAGE_ID", "メッセージID"},       {"MESSAGE_DATE", "受信日時"},
    {"ACCOUNT_KEY", "アカウント(POP)"},   {"SENDER_NAME", "送信名"},
    {"SENDER_ADDRESS", "送信アドレス"},   {"RECIEVE_NAME", "受信名"},
    {"RECIEVE_ADDRESS", "受信アドレス"},  {"MESSAGE_SUBJECT", "題目"},
    {"MESSAGE_FILENAME", "メッセージファイル名"}, {"MAILBODY", "ボディ"},
};

// Key with a decimal index appended: indexed("Visible_", 3) gives "Visible_3", and
// indexed("ColumnW", 12) gives "ColumnW12".
QString indexed(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

}  // namespace

void ListColumns::applyBuiltInLayout() {
    // Names and titles of all ten positions are replaced. Width and visibility are left as they
    // were, apart from the three positions hidden below.
    for (int n = 0; n < 10; ++n) {
        columns[n].fieldName = QString::fromLatin1(kBuiltInColumns[n].field);
        columns[n].title = QString::fromUtf8(kBuiltInColumns[n].title);
    }
    columns[0].visible = columns[2].visible = columns[8].visible = false;
}

// The left edge is checked first, so a window wider than the desktop that starts left of it gets
// desktopLeft. Example with desktop 0..1920 and width 640: left -20 gives 0, left 1500 gives 1920
// - 640 = 1280, and left 300 stays 300.
int Settings::keepOnDesktopHorizontally(int left, int width, int desktopLeft, int desktopWidth) {
    if (left < desktopLeft) return desktopLeft;
    if (left + width > desktopLeft + desktopWidth) return desktopLeft + desktopWidth - width;
    return left;
}

void Settings::load(const IniFile& ini) {
    Left = ini.readInteger(kWindow, QStringLiteral("Left"), 50);
    Top = ini.readInteger(kWindow, QStringLiteral("Top"), 50);
    // Taken before the reads below, because readInteger returns 640 or 480 whether or not the key
    // exists. Both keys must be present for true.
    windowSizeStored = ini.hasKey(kWindow, QStringLiteral("Width")) && ini.hasKey(kWindow, QStringLiteral("Height"));
    Width = ini.readInteger(kWindow, QStringLiteral("Width"), 640);
    Height = ini.readInteger(kWindow, QStringLiteral("Height"), 480);
    // Floored at 10: a stored 0 or negative height becomes 10, and a missing one becomes 300.
    Panel1Height = std::max(10, ini.readInteger(kWindow, QStringLiteral("Panel1Height"), 300));
    LstWidth = ini.readInteger(kLWindow, QStringLiteral("Width"), 640);
    LstHeight = ini.readInteger(kLWindow, QStringLiteral("Height"), 240);
    MLFilterIdx = ini.readInteger(kCondition, QStringLiteral("MLFilter_Index"), 0);
    MLRead_Path = ini.readString(kCondition, QStringLiteral("MLRead_Path"), QString());
    Korvessa_Path = ini.readString(kCondition, QStringLiteral("Korvessa_Path"), QString());
    TAB1_Visible = ini.readBool(kCondition, QStringLiteral("TAB1_Visible"), false);
    TAB3_Visible = ini.readBool(kCondition, QStringLiteral("TAB3_Visible"), false);
    Ldb_Host1 = ini.readString(kMailDB, QStringLiteral("Server"), QStringLiteral("localhost"));
    Ldb_Path1 = ini.readString(kMailDB, QStringLiteral("DBPath"), QString());

    // Each key the parameter table knows is read from Condition. A key missing from the file is
    // stored with kDummyData rather than left out.
    for (const QString& key : ParameterTable::keys())
        parameters.setValue(key, ini.readString(kCondition, key, kDummyData));

    // One blank FieldName_n is enough to replace the names and titles of all ten positions, so a
    // partly written DBGrid section never mixes stored and built-in names.
    bool anyFieldNameEmpty = false;
    for (int n = 0; n < 10; ++n) {
        ListColumn& c = listColumns.columns[n];
        // Visibility and width are read before the layout check and kept by applyBuiltInLayout,
        // except that positions 0, 2 and 8 are then hidden.
        c.visible = ini.readBool(kDBGrid, indexed("Visible_", n), true);
        c.width = ini.readInteger(kDBGrid, indexed("Columns_", n), 200);
        c.fieldName = ini.readString(kDBGrid, indexed("FieldName_", n), QString());
        anyFieldNameEmpty = anyFieldNameEmpty || c.fieldName.isEmpty();
        c.title = ini.readString(kDBGrid, indexed("TitelCaption_", n), QString());
    }
    if (anyFieldNameEmpty) listColumns.applyBuiltInLayout();

    StyleNum = ini.readInteger(kCondition, QStringLiteral("Theme"), 0);
    FontName = ini.readString(kCondition, QStringLiteral("FontName"), QStringLiteral("Meiryo UI"));
    FontSize = ini.readInteger(kCondition, QStringLiteral("FontSize"), 9);
    FontColor = ini.readInteger(kCondition, QStringLiteral("FontColor"), 0);

    TreeViewSW = ini.readBool(kWindow, QStringLiteral("TreeViewSW"), true);
    TreeViewWidth = ini.readInteger(kWindow, QStringLiteral("TreeViewWidth"), 160);
    // Widths under 10, including 0 and negative ones, fall back to 160 rather than being clamped
    // the way Panel1Height is.
    if (TreeViewWidth < 10) TreeViewWidth = 160;
    vStyleNum = ini.readInteger(kCondition, QStringLiteral("ViewStyleNum"), 0);
    MSKFlg = ini.readBool(kCondition, QStringLiteral("MSKFlg"), false);
    Home_ShowFlg = ini.readBool(kCondition, QStringLiteral("HomeFlg"), true);
    Home_HolderPath = ini.readString(kCondition, QStringLiteral("HomePath"), QString());
    Backup_HolderPath = ini.readString(kCondition, QStringLiteral("BUPath"), QString());
    LData_Path = ini.readString(kCondition, QStringLiteral("LDPath"), QString());
    ChkBx8 = ini.readBool(kCondition, QStringLiteral("ChkBx8"), false);
    ChkBx9 = ini.readBool(kCondition, QStringLiteral("ChkBx9"), false);
    RGroup4 = ini.readInteger(kCondition, QStringLiteral("RGroup4"), 0);

    sColumnNum = ini.readInteger(kSListView, QStringLiteral("ColumnNum"), 16);
    // A stored 0 means 16 columns. A negative count is kept as it is and reads no widths, leaving
    // sColumnWidth empty.
    if (sColumnNum == 0) sColumnNum = 16;
    sColumnWidth.clear();
    // Keys are 1-based: ColumnNum 5 reads ColumnW1..ColumnW5 into indexes 0..4, while ColumnNum 20
    // reads only ColumnW1..ColumnW17. So sColumnWidth may hold fewer entries than sColumnNum.
    for (int k = 1; k <= std::min(sColumnNum, kMaxStoredColumnWidths); ++k)
        sColumnWidth << ini.readInteger(kSListView, indexed("ColumnW", k), 80);

    DSelRGIdx = ini.readInteger(kCondition, QStringLiteral("DSelctRGroup1"), 0);
    DBLstFrmFontSize = ini.readInteger(kCondition, QStringLiteral("DLstFrmFntSize"), 8);
    MailerIndx = ini.readInteger(kConnection, QStringLiteral("MailerIndx"), 0);
    ExchangerAccountStr = ini.readString(kConnection, QStringLiteral("ExchangerAccount"), QString());
    Mail_Tabindx = ini.readInteger(kConnection, QStringLiteral("Mail_Tabindx"), 0);
    My_MailAddressStr = ini.readString(kConnection, QStringLiteral("MyMailAddress"), QString());
    Msg_FromNameStr = ini.readString(kConnection, QStringLiteral("FromName"), QString());
    SMTP_HostStr = ini.readString(kConnection, QStringLiteral("SMTP_Host"), QStringLiteral("localhost"));
    SMTP_PortStr = ini.readString(kConnection, QStringLiteral("SMTP_Port"), QStringLiteral("25"));
    SMTP_UserStr = ini.readString(kConnection, QStringLiteral("SMTP_User"), QString());
    SMTP_CAFileStr = ini.readString(kConnection, QStringLiteral("SMTP_CAFile"), QString());
    Mail_Encode = ini.readInteger(kConnection, QStringLiteral("Mail_Encode"), 0);
    My_MailSubjectStr = ini.readString(kConnection, QStringLiteral("MyMailSubject"), QString());
}

void Settings::save(IniFile& ini, const QVector<bool>& addressChecks) {
    ini.writeInteger(kWindow, QStringLiteral("Left"), Left);
    ini.writeInteger(kWindow, QStringLiteral("Top"), Top);
    ini.writeInteger(kWindow, QStringLiteral("Width"), Width);
    ini.writeInteger(kWindow, QStringLiteral("Height"), Height);
    ini.writeInteger(kWindow, QStringLiteral("Panel1Height"), Panel1Height);
    ini.writeInteger(kLWindow, QStringLiteral("Width"), LstWidth);
    ini.writeInteger(kLWindow, QStringLiteral("Height"), LstHeight);
    ini.writeInteger(kCondition, QStringLiteral("Theme"), StyleNum);
    ini.writeInteger(kCondition, QStringLiteral("MLFilter_Index"), MLFilterIdx);
    ini.writeString(kCondition, QStringLiteral("MLRead_Path"), MLRead_Path);
    ini.writeString(kCondition, QStringLiteral("Korvessa_Path"), Korvessa_Path);
    // Writes back each row the table holds, including rows that load filled with the dummy value.
    for (const ParameterTable::Row& row : parameters.rows()) ini.writeString(kCondition, row.key, row.value);
    ini.writeString(kCondition, QStringLiteral("FontName"), FontName);
    ini.writeInteger(kCondition, QStringLiteral("FontSize"), FontSize);
    ini.writeInteger(kCondition, QStringLiteral("FontColor"), FontColor);
    ini.writeBool(kCondition, QStringLiteral("TAB1_Visible"), TAB1_Visible);
    ini.writeBool(kCondition, QStringLiteral("TAB3_Visible"), TAB3_Visible);
    ini.writeString(kMailDB, QStringLiteral("Server"), Ldb_Host1);
    ini.writeString(kMailDB, QStringLiteral("DBPath"), Ldb_Path1);
    // All ten positions are written with the same 0-based keys load reads.
    for (int n = 0; n < 10; ++n) {
        const ListColumn& c = listColumns.columns[n];
        ini.writeBool(kDBGrid, indexed("Visible_", n), c.visible);
        ini.writeInteger(kDBGrid, indexed("Columns_", n), c.width);
        ini.writeString(kDBGrid, indexed("FieldName_", n), c.fieldName);
        ini.writeString(kDBGrid, indexed("TitelCaption_", n), c.title);
    }
    if (Home_ShowFlg) ini.writeString(kCondition, QStringLiteral("HomePATH"), Home_HolderPath);
    ini.writeInteger(kSListView, QStringLiteral("ColumnNum"), sColumnNum);
    // Bounded by both the count and the vector, since load may have kept fewer widths than
    // ColumnNum. For example, ColumnNum 20 with 17 widths writes ColumnW1..ColumnW17 while
    // ColumnNum stays 20.
    for (int k = 1; k <= std::min<int>(sColumnNum, static_cast<int>(sColumnWidth.size())); ++k)
        ini.writeInteger(kSListView, indexed("ColumnW", k), sColumnWidth[k - 1]);
    ini.writeString(kCondition, QStringLiteral("LDPath"), LData_Path);
    ini.writeString(kCondition, QStringLiteral("BUPath"), Backup_HolderPath);
    ini.writeBool(kCondition, QStringLiteral("ChkBx8"), ChkBx8);
    ini.writeBool(kCondition, QStringLiteral("ChkBx9"), ChkBx9);
    ini.writeInteger(kCondition, QStringLiteral("RGroup4"), RGroup4);
    ini.writeBool(kWindow, QStringLiteral("TreeViewSW"), TreeViewSW);
    ini.writeInteger(kWindow, QStringLiteral("TreeViewWidth"), TreeViewWidth);
    ini.writeInteger(kCondition, QStringLiteral("ViewStyleNum"), vStyleNum);
    ini.writeBool(kCondition, QStringLiteral("MSKFlg"), MSKFlg);
    Home_ShowFlg = true;
    ini.writeBool(kCondition, QStringLiteral("HomeFlg"), true);
    ini.writeInteger(kCondition, QStringLiteral("DSelctRGroup1"), DSelRGIdx);
    ini.writeInteger(kCondition, QStringLiteral("DLstFrmFntSize"), DBLstFrmFontSize);
    ini.writeInteger(kConnection, QStringLiteral("Mail_Tabindx"), Mail_Tabindx);
    ini.writeInteger(kConnection, QStringLiteral("MailerIndx"), MailerIndx);
    ini.writeString(kConnection, QStringLiteral("SMTP_Host"), SMTP_HostStr);
    ini.writeString(kConnection, QStringLiteral("SMTP_Port"), SMTP_PortStr);
    ini.writeString(kConnection, QStringLiteral("SMTP_User"), SMTP_UserStr);
    ini.writeString(kConnection, QStringLiteral("SMTP_CAFile"), SMTP_CAFileStr);
    ini.writeInteger(kConnection, QStringLiteral("Mail_Encode"), Mail_Encode);
    ini.writeString(kConnection, QStringLiteral("ExchangerAccount"), ExchangerAccountStr);
    ini.writeString(kConnection, QStringLiteral("MyMailAddress"), My_MailAddressStr);
    ini.writeString(kConnection, QStringLiteral("FromName"), Msg_FromNameStr);
    ini.writeString(kConnection, QStringLiteral("MyMailSubject"), My_MailSubjectStr);
    // ADRS keys are 0-based, one per entry. An empty vector writes no ADCondition keys and leaves
    // any already in the file as they are.
    for (int i = 0; i < addressChecks.size(); ++i)
        ini.writeBool(kADCondition, indexed("ADRS", i), addressChecks[i]);
}

// Missing keys read as false, and a count of zero or less gives an empty vector. Reads the same
// ADRS keys that save writes from its addressChecks argument.
QVector<bool> readAddressChecks(const IniFile& ini, int count) {
    QVector<bool> checks;
    for (int i = 0; i < count; ++i) checks << ini.readBool(kADCondition, indexed("ADRS", i), false);
    return checks;
}

}  // namespace korvessa
