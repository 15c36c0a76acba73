/*
 * Edits the database connection settings held by a TDBSetFrm: the host and archive path fields, a
 * service-port status with a register button, and the OK, Cancel and Close buttons. Fields are
 * copied from the form at construction and after each OK or Cancel. They are copied into the form
 * only on OK, just before BitBtn3Click. The service status comes from FormShow each time the
 * dialog shows and from Button1Click after a registration click, and it decides whether the
 * register button is visible.
 */
#include "ui/settings/DBSetDialog.h"

#include "app/UserDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace korvessa::ui {
namespace {

// The notes are red under the platform style, else in the style's accent.
QColor noteColour(int StyleNum) {
    if (StyleNum == 0) return Qt::red;
    const QPalette palette = QApplication::palette();
    // Any StyleNum other than 0 and 2 uses the Link colour; for example, 1 gives Link and 2 gives
    // Highlight.
    return StyleNum == 2 ? palette.color(QPalette::Highlight) : palette.color(QPalette::Link);
}

QLabel* note(const QString& text, int StyleNum, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, noteColour(StyleNum));
    label->setPalette(palette);
    return label;
}

}  // namespace

DBSetDialog::DBSetDialog(TDBSetFrm& form, UserDialogs& dialogs, int StyleNum, QWidget* parent)
    : QDialog(parent), form_(form), dialogs_(dialogs) {
    setObjectName(QStringLiteral("DBSetFrm"));
    setWindowTitle(QStringLiteral("DB設定"));
    setFixedHeight(210);
    setMinimumWidth(400);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("サービス・ポート："), this), 0, 0);
    status_ = new QLabel(this);
    register_ = new QPushButton(QStringLiteral("登録"), this);
    auto* serviceRow = new QHBoxLayout;
    serviceRow->addWidget(status_, 1);
    serviceRow->addWidget(register_);
    grid->addLayout(serviceRow, 0, 1, 1, 2);
    grid->addWidget(note(QStringLiteral("組込版DBのときは、サービスポートの登録は必要ありません"), StyleNum, this), 1, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("ホスト名："), this), 2, 0);
    host_ = new QLineEdit(this);
    grid->addWidget(host_, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Korvessa LDB："), this), 3, 0);
    path_ = new QLineEdit(this);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("…"));
    grid->addWidget(path_, 3, 1);
    grid->addWidget(browse, 3, 2);
    grid->addWidget(note(QStringLiteral("組込版DBのときは、ホスト名はブランクにする(Localhost は不可)"), StyleNum, this), 4, 1,
                    1, 2);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"), this);
    ok->setDefault(true);
    buttons->addStretch();
    for (QPushButton* b : {ok, cancel, close}) buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 3);
    // Only column 1 stretches, so the fields widen with the dialog while the labels and the browse
    // button keep their size.
    grid->setColumnStretch(1, 1);

    connect(register_, &QPushButton::clicked, this, [this] { showStatus(form_.Button1Click()); });
    connect(browse, &QToolButton::clicked, this, [this] {
        FileDialogRequest request;
        request.caption = windowTitle();
        request.filters = kDatabaseFileFilters;
        const FileChoice choice = dialogs_.chooseFilesToOpen(request);
        // Only the first chosen file is used; cancelling or choosing nothing leaves the path as it
        // was.
        if (!choice.files.isEmpty()) path_->setText(choice.files.first());
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // takeFields must run first so BitBtn3Click works on the edited, trimmed values;
        // showFields then shows what the form holds after the call.
        takeFields();
        form_.BitBtn3Click();
        showFields();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        // The edits are not copied into the form here; showFields afterwards puts the form's
        // values back into the edits.
        form_.BitBtn2Click();
        showFields();
        reject();
    });
    // Close rejects without calling the form, so the edits are dropped without BitBtn2Click.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    showFields();
}

void DBSetDialog::showEvent(QShowEvent* event) {
    // The status is read again on every show, so a reopened dialog reflects the service as it is
    // at that moment.
    showStatus(form_.FormShow());
    QDialog::showEvent(event);
}

void DBSetDialog::showStatus(const ServiceStatus& status) {
    status_->setText(status.text);
    register_->setVisible(status.registerVisible);
}

void DBSetDialog::showFields() {
    host_->setText(form_.hostField);
    path_->setText(form_.pathField);
}

void DBSetDialog::takeFields() {
    // Surrounding spaces are trimmed, so " host " is stored as "host".
    form_.hostField = host_->text().trimmed();
    form_.pathField = path_->text().trimmed();
}

}  // namespace korvessa::ui
