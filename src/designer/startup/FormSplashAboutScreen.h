#pragma once
// The product picture window: the splash while the main window is made, and
// the About box of the Help menu with the program's build number.

#include "FormQVReportBase.h"

#include <QDialog>
#include <QPixmap>

class QLabel;

namespace qv {

class TfrmSplashAbout : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmSplashAbout(QWidget *parent = nullptr);

    // Shows the line "Build: " with the number after it (two blanks before
    // the number); an empty number hides the line.
    void ShowBuildNumber(const QString &buildNumber);

    QLabel *imgSplash = nullptr;
    QLabel *lblBuild = nullptr;

protected:
    // Esc closes the About box when it is released, not when it is pressed.
    bool FormKeyDown(QKeyEvent &event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // A click anywhere on the picture closes the About box.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Only the About box closes itself; the splash is closed by the program.
    void CloseAboutBox();
};

// The product picture, 340 by 340 pixels, as tools/splash_picture.py draws
// it: for a device pixel ratio above 1 the picture of twice the pixels, of
// ratio 2, else the one of ratio 1.
QPixmap SplashPicture(qreal devicePixelRatio);

// Shows the About box modally with the program file's build number.
void ShowAboutBox();

// The splash: shown (painted at once) while the main window is made, and
// closed and freed when the main window first shows. SplashWindow is none
// before and after.
void ShowSplashWindow();
TfrmSplashAbout *SplashWindow();
void CloseSplashWindow();

} // namespace qv
