/*
 * A tool bar of font name, size and colour lists that formats the targeted editor. A choice in any
 * list becomes a QTextCharFormat passed to apply. apply formats the selection if there is one;
 * otherwise it changes the document's default font and the editor's text colour. In the other
 * direction, follow shows the target's font in the lists whenever the char format changes.
 * FUpdating blocks apply while follow moves the lists, so showing a font never applies it.
 */
#include "ui/FontBar.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QPixmap>
#include <QTextDocument>
#include <QTextEdit>

namespace korvessa::ui {
namespace {

// These are the point sizes offered. showSize falls back to the first entry, 8, for any size not
// listed.
const char* const kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// The entry's icon is a 12-pixel square filled with the colour.
QIcon swatch(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

FontBar::FontBar(QWidget* parent) : QToolBar(QStringLiteral("フォントメニューバー"), parent) {
    setObjectName(QStringLiteral("FontBar"));
    names_ = new QFontComboBox;
    sizes_ = new QComboBox;
    for (const char* size : kSizes) sizes_->addItem(QString::fromLatin1(size));
    colours_ = new QComboBox;
    // Black first, then the named colours.
    colours_->addItem(swatch(Qt::black), QStringLiteral("black"), QColor(Qt::black));
    // Black is skipped here so it is not listed twice.
    for (const QString& name : QColor::colorNames())
        if (name != QStringLiteral("black")) colours_->addItem(swatch(QColor(name)), name, QColor(name));
    // Room for a font name, not for the longest one: the bar fits beside the
    // button bar in one row.
    names_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    names_->setMinimumContentsLength(12);
    colours_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    colours_->setMinimumContentsLength(8);
    addWidget(names_);
    addWidget(sizes_);
    addWidget(colours_);

    connect(names_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        apply(f);
    });
    connect(sizes_, &QComboBox::textActivated, this, [this](const QString& text) {
        QTextCharFormat f;
        f.setFontPointSize(text.toDouble());
        apply(f);
    });
    connect(colours_, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat f;
        // The colour comes from the item's data, not its name.
        f.setForeground(colours_->itemData(index).value<QColor>());
        apply(f);
    });
}

void FontBar::setTarget(QTextEdit* editor) {
    // Cuts every connection from the old target to this bar, so only one editor drives the lists.
    if (target_) disconnect(target_, nullptr, this, nullptr);
    target_ = editor;
    // With a null editor the bar has no target, and apply then does nothing.
    if (!target_) return;
    connect(target_, &QTextEdit::currentCharFormatChanged, this, &FontBar::follow);
    follow(target_->currentCharFormat());
}

void FontBar::setColourList(bool enabled, bool shown) {
    colours_->setEnabled(enabled);
    for (QAction* a : actions())
        if (widgetForAction(a) == colours_) a->setVisible(shown);
}

void FontBar::showSize(int size) {
    // For example, size 13 is not listed: findText gives -1 and the list shows 8.
    const int index = sizes_->findText(QString::number(size));
    sizes_->setCurrentIndex(index < 0 ? 0 : index);
}

void FontBar::apply(const QTextCharFormat& format) {
    if (FUpdating || !target_) return;
    if (target_->textCursor().hasSelection()) {
        target_->mergeCurrentCharFormat(format);
    } else {
        // No selection: the editor's default attributes, which the whole
        // unformatted text is shown in.
        QTextDocument* document = target_->document();
        QFont font = document->defaultFont();
        // Only properties present in the format change the default font; for example, a size
        // choice keeps the family.
        if (format.hasProperty(QTextFormat::FontFamilies)) font.setFamilies(format.fontFamilies().toStringList());
        if (format.hasProperty(QTextFormat::FontPointSize)) font.setPointSizeF(format.fontPointSize());
        document->setDefaultFont(font);
        if (format.hasProperty(QTextFormat::ForegroundBrush)) {
            QPalette palette = target_->palette();
            // The colour goes into the palette's Text role, which the unformatted text is drawn
            // in.
            palette.setColor(QPalette::Text, format.foreground().color());
            target_->setPalette(palette);
        }
        // Brings the lists to the new default font at once.
        follow(target_->currentCharFormat());
    }
    // Focus returns to the editor after a list choice.
    target_->setFocus();
}

void FontBar::follow(const QTextCharFormat& format) {
    FUpdating = true;
    const QFont defaults = target_ ? target_->document()->defaultFont() : QFont();
    // With a selection, the lists show the selection's format, with the default font filling unset
    // attributes; without one, they show the default font alone.
    const QFont font = target_ && target_->textCursor().hasSelection() ? format.font().resolve(defaults) : defaults;
    names_->setCurrentFont(font);
    // The size is rounded, so 10.4 points shows as 10.
    showSize(qRound(font.pointSizeF()));
    FUpdating = false;
}

}  // namespace korvessa::ui
