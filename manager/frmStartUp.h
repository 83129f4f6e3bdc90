#pragma once

#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QWidget>

namespace manager {

// Where the splash window and its picture go, in pixels, for a screen of the given size.
struct SplashPlacement {
    QRect window;
    QPoint picture;
};
SplashPlacement PlaceSplash(QSize designTwips, QSize pictureTwips, QSize screenPixels);

// The splash window: on top of everything without taking the focus, no border and no taskbar
// button. Timer1's Tag carries the handshake with the start-up.
class frmStartUp : public QWidget {
    Q_OBJECT

  public:
    // Loads the window hidden: places it and starts Timer1.
    frmStartUp();

    static constexpr int kWidthTwips = 5772;
    static constexpr int kHeightTwips = 4524;
    static constexpr int kTimerInterval = 3000;

    QLabel* Picture1;
    QTimer* Timer1;

    void Timer1_Timer();
    // Centres the window on the screen, or puts it at the origin when there is none.
    void Place(const QScreen* screen);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace manager
