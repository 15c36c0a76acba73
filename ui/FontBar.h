#pragma once
// The font bar: font name, size and colour lists that format the text of
// the editor they target, and follow that editor's selection.
#include <QToolBar>

class QComboBox;
class QFontComboBox;
class QTextCharFormat;
class QTextEdit;

namespace korvessa::ui {

class FontBar : public QToolBar {
    Q_OBJECT
public:
    explicit FontBar(QWidget* parent = nullptr);

    void setTarget(QTextEdit* editor);
    // The colour list works only with the system style and shows only in
    // theme 0.
    void setColourList(bool enabled, bool shown);
    // Selects the list entry for `size`; the first entry when not listed.
    void showSize(int size);

    QFontComboBox* nameList() const { return names_; }
    QComboBox* sizeList() const { return sizes_; }
    QComboBox* colourList() const { return colours_; }

private:
    void apply(const QTextCharFormat& format);
    void follow(const QTextCharFormat& format);

    QFontComboBox* names_;
    QComboBox* sizes_;
    QComboBox* colours_;
    QTextEdit* target_ = nullptr;
    bool FUpdating = false;
};

}  // namespace korvessa::ui
