/*
 * Runs the program's start-up, Main, with real windows but temporary folders and settings, and
 * checks what can be seen after each step. Main reports step numbers to a callback, where Observe
 * takes a StepState to compare with the expected one. The splash has to outlast both the start-up
 * and its own timer, whichever ends first, so the tests fire the timer by hand before or after
 * Main returns. Loaded windows, the pointer and the configuration tables are global, so init and
 * cleanup reset them around each test. The last tests check the splash alone: its place, its logo
 * and its painted edge.
 */
#include "core/winsock_store.h"
#include "manager/assets.h"
#include "manager/config_table.h"
#include "manager/frmStartUp.h"
#include "manager/mdiMain.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/system_colors.h"
#include "platform/gui/tag.h"
#include "platform/pointer.h"
#include "quilldesk/startup.h"
#include "sandbox.h"
#include "windows_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <QtTest>

#include <memory>

using namespace manager;
using namespace quilldesk;
using platform::gui::LoadedWindowNames;
using platform::gui::Tag;

namespace {

// What can be seen of the start-up once a step has run.
struct StepState {
    int pointer = 0;
    QStringList loaded;
    bool splashShown = false;
    // The splash timer's Tag. It stays empty while no splash is loaded.
    QString tag;
    bool timerEnabled = false;
    bool mainShown = false;
    bool storeExists = false;
    // Also 0 when ConfigSlots and ConfigWindows differ in length, so a table grown on one side
    // only fails the comparison.
    size_t tableSize = 0;
};

bool operator==(const StepState& a, const StepState& b) {
    return a.pointer == b.pointer && a.loaded == b.loaded && a.splashShown == b.splashShown &&
           a.tag == b.tag && a.timerEnabled == b.timerEnabled && a.mainShown == b.mainShown &&
           a.storeExists == b.storeExists && a.tableSize == b.tableSize;
}

// QCOMPARE finds this by argument-dependent lookup, so it has to share StepState's namespace.
// QCOMPARE frees the text with delete[], which is why it is made with qstrdup.
char* toString(const StepState& s) {
    return qstrdup(QString("pointer %1, loaded [%2], splash %3, tag %4, timer %5, main %6, "
                           "store %7, table %8")
                       .arg(s.pointer)
                       .arg(s.loaded.join(','))
                       .arg(s.splashShown)
                       .arg(s.tag)
                       .arg(s.timerEnabled)
                       .arg(s.mainShown)
                       .arg(s.storeExists)
                       .arg(s.tableSize)
                       .toLocal8Bit());
}

// Fires the timer as the event loop would, without waiting for it.
void Fire(QTimer* timer) {
    // A QTimer acts only on an event that carries its own id. sendEvent delivers at once, so
    // whatever the timeout triggers directly has run when Fire returns.
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;

    frmStartUp* Splash() { return FindLoaded<frmStartUp>("frmStartUp"); }
    // A member called just Main would hide the free function Main that the tests call.
    mdiMain* Main_() { return FindLoaded<mdiMain>("mdiMain"); }

    // Takes a snapshot without changing anything. The splash fields keep their defaults while no
    // splash is loaded, as in the first two steps.
    StepState Observe() {
        StepState state;
        state.pointer = platform::MousePointer();
        state.loaded = LoadedWindowNames();
        if (frmStartUp* splash = Splash()) {
            state.splashShown = splash->isVisible();
            state.tag = Tag(*splash->Timer1);
            state.timerEnabled = splash->Timer1->isActive();
        }
        state.mainShown = Main_() && Main_()->isVisible();
        state.storeExists = QFileInfo(QString::fromStdString(sandbox->storeFolder())).isDir();
        state.tableSize = ConfigSlots.size() == ConfigWindows.size() ? ConfigSlots.size() : 0;
        return state;
    }

  private slots:
    void initTestCase() { LoadAssets(); }
    // Runs before each test and each data row. Clearing the tables makes the size of 1 expected
    // after the first step Main's own work.
    void init() {
        sandbox = std::make_unique<Sandbox>();
        platform::SetMousePointer(platform::vbDefault);
        ConfigSlots.clear();
        ConfigWindows.clear();
    }
    // Runs after a failed test too. The windows go before the sandbox, while the folders and
    // settings they were started with still exist.
    void cleanup() {
        UnloadAllWindows();
        sandbox.reset();
    }

    void stepsRunInOrder() {
        std::vector<std::pair<int, StepState>> seen;
        Main([&](int step) { seen.emplace_back(step, Observe()); });

        // From one expected row to the next one thing changes: the pointer becomes 11, the splash
        // is loaded, then shown, the main window is loaded, the store folder made, the main window
        // shown, the tag set to DONE, and the pointer set back to 0. The timer is not fired here,
        // so the splash is still up at the end.
        const QStringList splash{"frmStartUp"};
        const QStringList both{"frmStartUp", "mdiMain"};
        // pointer, loaded, splash shown, tag, timer, main shown, store, table size
        const std::vector<StepState> expected{
            {0, {}, false, {}, false, false, false, 1},
            {11, {}, false, {}, false, false, false, 1},
            {11, splash, false, "STARTING", true, false, false, 1},
            {11, splash, true, "STARTING", true, false, false, 1},
            {11, both, true, "STARTING", true, false, false, 1},
            {11, both, true, "STARTING", true, false, true, 1},
            {11, both, true, "STARTING", true, true, true, 1},
            {11, both, true, "DONE", true, true, true, 1},
            {0, both, true, "DONE", true, true, true, 1},
        };
        // The sizes are compared first because the loop uses the index of seen for expected as
        // well.
        QCOMPARE(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].first, int(i + 1));
            QCOMPARE(seen[i].second, expected[i]);
        }
        QCOMPARE(CurrentSlot, 0);
        QVERIFY(Main_()->windowState().testFlag(Qt::WindowMaximized));
    }

    void startUpFirstLeavesTheSplashToTheTimer() {
        Main();
        // A QPointer turns null when its object is deleted, so it can show that the window is
        // really gone and not just off the list.
        QPointer<frmStartUp> splash = Splash();
        QVERIFY(splash);
        QCOMPARE(splash->Timer1->interval(), 3000);
        // At least three seconds: a coarse timer may fire up to 5% early.
        QCOMPARE(splash->Timer1->timerType(), Qt::PreciseTimer);
        QVERIFY(splash->isVisible());

        Fire(splash->Timer1);
        // The splash is still read after the timer has unloaded it, so unloading must not delete
        // it at once; that is left to DestroyUnloadedWindows below.
        QVERIFY(!splash->Timer1->isActive());
        QCOMPARE(LoadedWindowNames(), QStringList({"mdiMain"}));
        DestroyUnloadedWindows();
        QVERIFY(splash.isNull());
    }

    void timerFirstLeavesTheSplashToTheStartUp() {
        QPointer<frmStartUp> splash;
        QStringList loadedAfterTimer;
        Main([&](int step) {
            // At step 5 both windows are loaded but the tag is still STARTING, so the timer fires
            // in the middle of the start-up. The splash has to stay until Main ends and unloads
            // it.
            if (step != 5)
                return;
            splash = Splash();
            Fire(splash->Timer1);
            // Kept for a check after Main, because a failing QCOMPARE in here would leave only the
            // lambda and not the test.
            loadedAfterTimer = LoadedWindowNames();
        });
        QCOMPARE(loadedAfterTimer, QStringList({"frmStartUp", "mdiMain"}));
        QCOMPARE(LoadedWindowNames(), QStringList({"mdiMain"}));
        DestroyUnloadedWindows();
        QVERIFY(splash.isNull());
        QVERIFY(Main_()->isVisible());
    }

    void showSplashSetting_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("shown");
        // With present false nothing is saved. That is a different case from the last row, which
        // saves an empty text.
        QTest::newRow("missing") << false << "" << true;
        QTest::newRow("True") << true << "True" << true;
        QTest::newRow("False") << true << "False" << false;
        QTest::newRow("false, any case") << true << "false" << false;
        QTest::newRow("0") << true << "0" << false;
        QTest::newRow("-1") << true << "-1" << true;
        QTest::newRow("other number") << true << "7" << true;
        // A value hides the splash when it is False in any case or a number equal to zero, so 0.0
        // hides it. "0 please" is not a number as a whole, so the splash shows.
        QTest::newRow("zero as a decimal") << true << "0.0" << false;
        QTest::newRow("neither: a word") << true << "Maybe" << true;
        QTest::newRow("neither: number with text") << true << "0 please" << true;
        QTest::newRow("neither: empty") << true << "" << true;
    }
    void showSplashSetting() {
        QFETCH(bool, present);
        QFETCH(QString, setting);
        QFETCH(bool, shown);
        if (present)
            QCOMPARE(platform::SaveSetting(platform::kAppKey, "Options", "ShowSplash",
                                           setting.toStdString()),
                     0);
        Main();
        // The splash is loaded even when the setting hides it, and its timer still has to fire
        // before it can go.
        QPointer<frmStartUp> splash = Splash();
        QVERIFY(splash);
        QCOMPARE(splash->isVisible(), shown);
        QVERIFY(Main_()->isVisible());

        Fire(splash->Timer1);
        DestroyUnloadedWindows();
        QVERIFY(splash.isNull());
    }

    void presentStoreFolderIsLeftAlone() {
        QDir().mkpath(QString::fromStdString(sandbox->storeFolder()));
        Sandbox::write(sandbox->storeFolder() + "/Winsock.001", "stored");
        Main();
        QCOMPARE(Sandbox::read(sandbox->storeFolder() + "/Winsock.001"), QByteArray("stored"));
        // The listing shows that the start-up added nothing beside the stored file.
        QCOMPARE(QDir(QString::fromStdString(sandbox->storeFolder()))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList({"Winsock.001"}));
    }

    // The person is told, with the store's folder, and the program starts.
    void storeFolderThatCannotBeMadeStillStarts() {
        // A file where the folder belongs: the folder cannot be created.
        Sandbox::write(sandbox->storeFolder(), "not a folder");
        // Has to exist before Main runs. With no answers scripted it gives OK to each message, so
        // nothing waits for a person.
        ScriptedMsgBox answers;
        Main();
        QCOMPARE(answers.shown.size(), size_t(1));
        QCOMPARE(answers.shown[0].title, std::string("Winsock Store Not Available"));
        QVERIFY(answers.shown[0].text.find(sandbox->storeFolder()) != std::string::npos);
        QVERIFY(Main_()->isVisible());
        QCOMPARE(platform::MousePointer(), int(platform::vbDefault));
        QCOMPARE(Sandbox::read(sandbox->storeFolder()), QByteArray("not a folder"));
    }

    void splashPlacement_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("picture");
        // The expected places are centred, with halves rounded away from zero: (1024 - 481) / 2 =
        // 271.5 gives 272, and (768 - 377) / 2 = 195.5 gives 196. The picture is centred in the
        // window likewise: (481 - 211) / 2 = 135, and (377 - 180) / 2 = 98.5 gives 99.
        QTest::newRow("1024 x 768")
            << QSize(1024, 768) << QRect(272, 196, 481, 377) << QPoint(135, 99);
        QTest::newRow("800 x 600")
            << QSize(800, 600) << QRect(160, 112, 481, 377) << QPoint(135, 99);
        // The place is not held at the screen's edge: (400 - 481) / 2 = -40.5 gives -41, so the
        // window sticks out equally on both sides.
        QTest::newRow("screen smaller than the window")
            << QSize(400, 300) << QRect(-41, -39, 481, 377) << QPoint(135, 99);
    }
    void splashPlacement() {
        QFETCH(QSize, screen);
        QFETCH(QRect, window);
        QFETCH(QPoint, picture);
        const SplashPlacement placement =
            PlaceSplash(QSize(5772, 4524), QSize(211 * 15, 180 * 15), screen);
        QCOMPARE(placement.window, window);
        QCOMPARE(placement.picture, picture);
    }

    void splashWindowAsLoaded() {
        frmStartUp splash;
        QCOMPARE(splash.objectName(), QString("frmStartUp"));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(splash.windowType(), Qt::SplashScreen);
        QVERIFY(splash.testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!splash.isVisible());
        QCOMPARE(splash.size(), QSize(481, 377));
        // PlaceSplash gets only the screen's size and so counts from 0, 0. The shift by topLeft is
        // needed where the primary screen does not start at the origin of the desktop.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(splash.geometry(),
                 PlaceSplash(QSize(5772, 4524), QSize(211 * 15, 180 * 15), screen.size())
                     .window.translated(screen.topLeft()));
        QCOMPARE(splash.Picture1->size(), QSize(211, 180));
        QCOMPARE(splash.Picture1->pos(), QPoint(135, 99));
        QCOMPARE(splash.Picture1->objectName(), QString("Picture1"));
        QCOMPARE(splash.Timer1->objectName(), QString("Timer1"));
    }

    // The logo is decoded when the splash shows, at the size its box already had.
    void splashShowsItsLogo() {
        frmStartUp splash;
        QVERIFY(splash.Picture1->pixmap().isNull());
        splash.show();
        QCOMPARE(splash.Picture1->pixmap().size(), QSize(211, 180));
        QCOMPARE(splash.Picture1->size(), QSize(211, 180));
        const QImage shown = splash.grab().toImage();
        // The picture begins at 135, 99, so the window's pixel 240, 189 is the logo's pixel 105,
        // 90. They match only if the logo is drawn unscaled, and only at a device pixel ratio of
        // 1, where grab gives one pixel per unit.
        QCOMPARE(shown.pixelColor(135 + 105, 99 + 90),
                 QPixmap(":/assets/splash.png").toImage().pixelColor(105, 90));
    }

    // Every display gone: the window keeps its size and its picture's place, at the origin.
    void splashWithoutAScreen() {
        frmStartUp splash;
        splash.Place(nullptr);
        QCOMPARE(splash.geometry(), QRect(0, 0, 481, 377));
        QCOMPARE(splash.Picture1->pos(), QPoint(135, 99));
    }

    void splashPaintsItsRaisedEdge() {
        frmStartUp splash;
        const QImage painted = splash.grab().toImage();
        const QPalette& palette = splash.palette();
        using namespace platform::gui;
        const int W = splash.width(), H = splash.height();
        // The edge is two pixels deep, and the samples take the outermost pixel at two corners and
        // the second one at the middle of the top and right sides, clear of the corners. The point
        // 10, 10 lies inside the edge but outside the picture, so it shows the plain background.
        QCOMPARE(painted.pixel(0, 0), SystemColor(vbButtonFace, palette).rgb());
        QCOMPARE(painted.pixel(W - 1, H - 1), QColor(Qt::black).rgb());
        QCOMPARE(painted.pixel(W / 2, 1), SystemColor(vbTitleBarText, palette).rgb());
        QCOMPARE(painted.pixel(W - 2, H / 2), SystemColor(vbInactiveTitleBar, palette).rgb());
        QCOMPARE(painted.pixel(10, 10), SystemColor(vbButtonFace, palette).rgb());
    }
};

// Widgets need a QApplication, which this macro makes, so unlike the guiless tests this one needs
// a Qt platform to run on.
QTEST_MAIN(TestStartUp)
#include "test_startup.moc"
