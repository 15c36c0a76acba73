/*
 * Lays out the send summary as a label over a read-only five-column table, one row per
 * RecipientOutcome in the given order, with an OK button that accepts the dialog.
 */
#include "ui/sender/SendResultDialog.h"

#include "sender/delivery/SendResultLog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvessa::ui {

SendResultDialog::SendResultDialog(const std::vector<RecipientOutcome>& outcomes, const QString& message,
                                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("送信結果"));
    auto* layout = new QVBoxLayout(this);
    // A QLabel breaks lines on "\n", so CRLF pairs in the message are turned into LF.
    auto* text = new QLabel(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    layout->addWidget(text);
    // Row count comes from outcomes; the five columns match the header labels below, in order.
    auto* table = new QTableWidget(static_cast<int>(outcomes.size()), 5);
    table->setObjectName(QStringLiteral("sendResults"));
    table->setHorizontalHeaderLabels({QStringLiteral("番号"), QStringLiteral("宛先名"), QStringLiteral("アドレス"),
                                      QStringLiteral("結果"), QStringLiteral("詳細")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int row = 0; row < static_cast<int>(outcomes.size()); ++row) {
        const RecipientOutcome& o = outcomes[static_cast<size_t>(row)];
        // A position of 0 gets a fixed label instead of a number; every other position shows as
        // its number.
        const QStringList cells{o.position == 0 ? QStringLiteral("控え") : QString::number(o.position), o.name,
                                o.address, statusText(o.status), o.detail};
        for (int column = 0; column < cells.size(); ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            // Every status other than Sent colours all five cells of that row red.
            if (o.status != DeliveryStatus::Sent) cell->setForeground(QColor(0xC0, 0x20, 0x20));
            table->setItem(row, column, cell);
        }
    }
    // Columns fit their contents first, then the last column takes the remaining width.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(760, 360);
}

}  // namespace korvessa::ui
