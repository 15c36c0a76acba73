#pragma once
// Every value the program keeps in its settings file, read once at start and
// written once at close. The window binds its controls to these fields.
#include "app/IniFile.h"
#include "app/ParameterTable.h"

#include <QString>
#include <QVector>
#include <array>

namespace korvessa {

struct ListColumn {
    bool visible = true;
    int width = 200;
    QString fieldName;
    QString title;
};

// The archive list's ten column positions.
struct ListColumns {
    std::array<ListColumn, 10> columns;
    // The built-in fields and titles; positions 0, 2 and 8 hidden, widths and
    // the other positions' visibility kept.
    void applyBuiltInLayout();
};

struct Settings {
    // Window
    int Left = 50, Top = 50, Width = 640, Height = 480;
    // The file held the window's size: false at the first start.
    bool windowSizeStored = false;
    int Panel1Height = 300;
    bool TreeViewSW = true;
    int TreeViewWidth = 160;
    // LWindow
    int LstWidth = 640, LstHeight = 240;
    // Condition
    int MLFilterIdx = 0;
    QString MLRead_Path, Korvessa_Path;
    bool TAB1_Visible = false, TAB3_Visible = false;
    ParameterTable parameters;
    int StyleNum = 0;
    QString FontName = QStringLiteral("Meiryo UI");
    int FontSize = 9;
    int FontColor = 0;
    int vStyleNum = 0;
    bool MSKFlg = false;
    bool Home_ShowFlg = true;
    QString Home_HolderPath, Backup_HolderPath, LData_Path;
    bool ChkBx8 = false, ChkBx9 = false;
    int RGroup4 = 0;
    int DSelRGIdx = 0;
    int DBLstFrmFontSize = 8;
    // MailDB
    QString Ldb_Host1 = QStringLiteral("localhost");
    QString Ldb_Path1;
    // DBGrid
    ListColumns listColumns;
    // sListView
    int sColumnNum = 16;
    QVector<int> sColumnWidth;  // at most 17
    // Connection
    int MailerIndx = 0;
    QString ExchangerAccountStr;
    int Mail_Tabindx = 0;
    QString My_MailAddressStr, Msg_FromNameStr;
    QString SMTP_HostStr = QStringLiteral("localhost");
    QString SMTP_PortStr = QStringLiteral("25");
    QString SMTP_UserStr;
    // A company's own CA for its mail server, trusted besides the system's
    // store; empty for none. Set in the settings file only.
    QString SMTP_CAFileStr;
    int Mail_Encode = 0;
    QString My_MailSubjectStr;

    // Reads every key in the documented order; missing keys take defaults and
    // missing parameter rows become "Dummy Data".
    void load(const IniFile& ini);
    // Writes every key in the documented order. `addressChecks` are the check
    // marks of the sender's address list (ADCondition), written when not empty.
    void save(IniFile& ini, const QVector<bool>& addressChecks);

    // The window's left edge moved so that the window lies on the desktop
    // horizontally; the top edge is never corrected.
    static int keepOnDesktopHorizontally(int left, int width, int desktopLeft, int desktopWidth);
};

// ADCondition ADRS0 .. ADRScount-1, false when missing.
QVector<bool> readAddressChecks(const IniFile& ini, int count);

}  // namespace korvessa
