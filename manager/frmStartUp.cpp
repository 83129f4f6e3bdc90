#include "frmStartUp.h"

#include "platform/gui/loaded_windows.h"
#include "platform/gui/raised_border.h"
#include "platform/gui/system_colors.h"
#include "platform/gui/tag.h"
#include "platform/gui/twips.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace manager {

using namespace platform::gui;

namespace {

constexpr const char* kPicture = ":/assets/splash.png";

// The platform sizes this window at twelve twips to the pixel.
constexpr int kSplashTwipsPerPixel = 12;

int Centred(int outerTwips, int innerTwips) {
    return TwipsToPixels((outerTwips - innerTwips) / 2.0);
}

} // namespace

SplashPlacement PlaceSplash(QSize designTwips, QSize pictureTwips, QSize screenPixels) {
    const QSize size(
        static_cast<int>(std::lround(designTwips.width() / double(kSplashTwipsPerPixel))),
        static_cast<int>(std::lround(designTwips.height() / double(kSplashTwipsPerPixel))));
    const int widthTwips = PixelsToTwips(size.width());
    const int heightTwips = PixelsToTwips(size.height());
    SplashPlacement placement;
    placement.window = QRect(QPoint(Centred(PixelsToTwips(screenPixels.width()), widthTwips),
                                    Centred(PixelsToTwips(screenPixels.height()), heightTwips)),
                             size);
    placement.picture = QPoint(Centred(widthTwips, pictureTwips.width()),
                               Centred(heightTwips, pictureTwips.height()));
    return placement;
}

frmStartUp::frmStartUp()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Picture1(new QLabel(this)), Timer1(new QTimer(this)) {
    setObjectName("frmStartUp");
    setAttribute(Qt::WA_ShowWithoutActivating);
    Load(this, "frmStartUp");

    Picture1->setObjectName("Picture1");
    // The box takes its picture's size now, read from the file's header; the picture itself is
    // decoded when the window is first shown, so a splash turned off costs the start nothing.
    Picture1->resize(QImageReader(kPicture).size());
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(SystemColourRole(vbWindowBackground));

    Timer1->setObjectName("Timer1");
    // The splash stays up at least its three seconds: a coarse timer may fire 5% early.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(kTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &frmStartUp::Timer1_Timer);

    Place(QGuiApplication::primaryScreen());
    SetTag(*Timer1, "STARTING");
    Timer1->start();
}

void frmStartUp::Place(const QScreen* screen) {
    const QSize pictureTwips(PixelsToTwips(Picture1->width()), PixelsToTwips(Picture1->height()));
    // Without a screen (the display gone) the window keeps its size, at the origin.
    const QRect area = screen != nullptr ? screen->geometry() : QRect();
    SplashPlacement placement =
        PlaceSplash(QSize(kWidthTwips, kHeightTwips), pictureTwips, area.size());
    if (screen == nullptr)
        placement.window.moveTopLeft(QPoint());
    setGeometry(placement.window.translated(area.topLeft()));
    Picture1->move(placement.picture);
}

void frmStartUp::Timer1_Timer() {
    Timer1->stop();
    if (Tag(*Timer1) == "DONE")
        Unload(this);
}

void frmStartUp::showEvent(QShowEvent* event) {
    if (Picture1->pixmap().isNull())
        Picture1->setPixmap(QPixmap(kPicture));
    QWidget::showEvent(event);
}

void frmStartUp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintRaisedBorder(*this, painter);
}

} // namespace manager
