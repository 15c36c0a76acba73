#pragma once
// TFrmSplush: the borderless picture shown while the main window and the
// archive are being opened. It applies the stored theme first.
#include <QWidget>

namespace korvessa::ui {

class SplashView : public QWidget {
public:
    explicit SplashView(const QString& imagePath);
    // False when the picture is missing; the splash is then not shown at all.
    bool hasImage() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap image_;
};

// The "Theme" value of the settings file the data folder rule finds.
int storedTheme();

}  // namespace korvessa::ui
