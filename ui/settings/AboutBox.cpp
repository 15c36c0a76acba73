/*
 * Shows the product version dialog: the title, version and system lines as selectable text, two
 * clickable labels, and the configuration switch button. Both labels pass through eventFilter,
 * which recolours them on hover, opens the web page on a double click and opens the support mail
 * link on release. The switch button hands off to ConfigurationSwitch and refreshes its caption
 * through showMode. When the switch calls for a restart, it closes the dialog and then runs the
 * restart callback.
 */
#include "ui/settings/AboutBox.h"

#include "app/VersionInfo.h"
#include "archive/ConnectionTarget.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvessa::ui {
namespace {

// StyleNum 2 counts as the dark theme and selects the white and highlight label colours.
constexpr int kDarkTheme = 2;

QLabel* textLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

AboutBox::AboutBox(AppFolders& folders, bool& common_ConfigFlg, UserDialogs& dialogs, int StyleNum,
                   std::function<void()> restart, QWidget* parent)
    : QDialog(parent), switch_(folders, common_ConfigFlg, dialogs), restart_(std::move(restart)),
      dark_(StyleNum == kDarkTheme) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("製品バージョン"));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    auto* product = textLabel(kProgramTitle, this);
    QFont big = product->font();
    // The product line is drawn at 1.6 times the default size; for example, 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);
    layout->addWidget(textLabel(versionLine(programVersion()), this));
    // CRLF pairs in the system line become bare newlines before the label shows them.
    layout->addWidget(textLabel(runningOperatingSystemLine().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this));
    layout->addSpacing(8);
    layout->addWidget(textLabel(QStringLiteral("本プログラムはE-Mailメーラー,\nOutlook365,GPG4Winなど\nWindows環境に依存します。"), this));
    layout->addSpacing(8);

    webLabel_ = new QLabel(makerWebPage().toString(), this);
    webLabel_->setToolTip(QStringLiteral("ダブルクリックするとホームページを表示します"));
    makerLabel_ = new QLabel(QStringLiteral("Quillmar"), this);
    makerLabel_->setToolTip(QStringLiteral("クリックするとメール送信できます"));
    for (QLabel* label : {webLabel_, makerLabel_}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        layout->addWidget(label);
    }
    // With StyleNum 0 the labels keep the palette's colours until the first hover.
    if (StyleNum != 0) {
        setLabelColour(webLabel_, dark_ ? Qt::white : Qt::black);
        setLabelColour(makerLabel_, dark_ ? Qt::white : QColor(Qt::darkBlue));
    }

    auto* buttons = new QHBoxLayout;
    switchButton_ = new QPushButton(this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    buttons->addWidget(switchButton_);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(switchButton_, &QPushButton::clicked, this, [this] {
        const bool mustRestart = switch_.Button1Click();
        showMode();
        // accept() comes before restart_, so the dialog is closed when the restart runs; an empty
        // restart_ leaves the dialog open with the new caption.
        if (mustRestart && restart_) {
            accept();
            restart_();
        }
    });
    showMode();
}

void AboutBox::showMode() {
    // CheckConfigMode runs before the caption is read, so the caption follows the mode just
    // checked.
    switch_.CheckConfigMode();
    switchButton_->setText(switch_.buttonCaption());
}

void AboutBox::setLabelColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    // Events for any other object go straight to the base filter.
    if (label != webLabel_ && label != makerLabel_) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        setLabelColour(label, dark_ ? palette().color(QPalette::Highlight) : QColor(Qt::blue));
        break;
    case QEvent::Leave:
        setLabelColour(label, dark_ ? QColor(Qt::white) : label == webLabel_ ? QColor(Qt::black) : QColor(Qt::darkBlue));
        break;
    case QEvent::MouseButtonDblClick:
        if (label == webLabel_) QDesktopServices::openUrl(makerWebPage());
        break;
    case QEvent::MouseButtonRelease:
        if (label == makerLabel_) QDesktopServices::openUrl(supportMailLink());
        break;
    default:
        break;
    }
    // Label events are not consumed here; the base filter's result is returned for them as well.
    return QDialog::eventFilter(watched, event);
}

}  // namespace korvessa::ui
