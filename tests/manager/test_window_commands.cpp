/*
 * Runs the commands of the Window and Help menus on a shown main window and checks, on plain sizes
 * and points, the functions that compute where windows and icons go. Before each test a fresh
 * sandbox, config table and mdiMain are made; afterwards the windows are unloaded first and the
 * sandbox is dropped last. Child windows and the minimise watcher write into one shared log, so a
 * test can compare the order of events across windows. Help calls are caught by a replaced viewer
 * function, or passed on to a running viewer in the last test. Methods ending in _data supply the
 * rows for the test of the same name.
 */
#include "manager/assets.h"
#include "manager/config_table.h"
#include "manager/help_commands.h"
#include "manager/mdiMain.h"
#include "manager/window_commands.h"
#include "platform/gui/help_channel.h"
#include "platform/gui/loaded_windows.h"
#include "sandbox.h"
#include "viewer_sandbox.h"
#include "windows_fixture.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

#include <memory>

using namespace manager;
using namespace platform::gui;

// addColumn and QFETCH store values by their metatype, so the vector types used as columns are
// declared here. The macro specialises a Qt template and therefore has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<QSize>)
Q_DECLARE_METATYPE(std::vector<QPoint>)
Q_DECLARE_METATYPE(std::vector<QRect>)

namespace {

// A window that records its close questions and minimising into one shared log.
class LoggedWindow : public QLineEdit {
  public:
    // The one name is the load name, the object name and the title, so the log,
    // LoadedWindowNames() and the Window menu can all be compared with the same text.
    LoggedWindow(const QString& name, QStringList& log, bool mayClose = true)
        : log_(log), mayClose_(mayClose) {
        Load(this, name);
        setObjectName(name);
        setWindowTitle(name);
    }

  protected:
    // The question is logged before it is answered, so a refused close shows in the log too. An
    // event that is not accepted leaves the window open.
    void closeEvent(QCloseEvent* event) override {
        log_ << "close " + objectName();
        event->setAccepted(mayClose_);
    }

  private:
    // Refers to the test object's log, which outlives the windows because cleanup unloads them
    // after each test.
    QStringList& log_;
    bool mayClose_;
};

// Records the minimising of a window or its frame.
class MinimiseLog : public QObject {
  public:
    explicit MinimiseLog(QStringList& log) : log_(log) {}
    // For a child of the MDI area pass its frame, since the frame is what gets minimised, not the
    // widget inside it. The name is kept by pointer because a frame does not carry the child's
    // object name.
    void Watch(QWidget* shown, const QString& name) {
        shown->installEventFilter(this);
        names_[shown] = name;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Counts just the step into the minimised state. A restore, or another state change of a
        // window that was minimised before, adds no entry.
        if (static_cast<QWidget*>(watched)->isMinimized() &&
            !change->oldState().testFlag(Qt::WindowMinimized))
            log_ << "minimise " + names_[watched];
        // False lets the event go on to the watched widget, so watching does not alter what it
        // does.
        return false;
    }

  private:
    QStringList& log_;
    QHash<QObject*, QString> names_;
};

// The help calls that reach the viewer, recorded.
struct RecordedViewer {
    // The lambda holds this object's address, so the recorder has to stay where it was built for
    // as long as it is installed.
    RecordedViewer() {
        CommonDialog::SetHelpViewer([this](const HelpCall& call) { calls.push_back(call); });
    }
    // An empty function replaces the lambda, so calls made later, such as during the unloading in
    // cleanup, cannot reach the destroyed vector.
    ~RecordedViewer() { CommonDialog::SetHelpViewer({}); }
    std::vector<int> Commands() const {
        std::vector<int> commands;
        for (const HelpCall& call : calls)
            commands.push_back(call.command);
        return commands;
    }
    std::vector<HelpCall> calls;
};

} // namespace

class TestWindowCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    // Becomes null by itself when the window is destroyed, which happens through the unloading and
    // not through a delete in this class.
    QPointer<mdiMain> window;
    QStringList log;

    // The constructor loads the child, so the order of AddChild calls is the load order that
    // Minimize All and Close All are checked against. The result is the inner widget; its frame is
    // parentWidget().
    LoggedWindow* AddChild(const QString& name, bool mayClose = true) {
        auto* child = new LoggedWindow(name, log, mayClose);
        window->mdiArea->addSubWindow(child)->show();
        return child;
    }
    // The list is built when the menu is about to show, so the signal is emitted by hand instead
    // of opening a popup. Reading starts behind the fixed entries: with two children it gives "-",
    // "&1 ..." and "&2 ...", and " *" follows the checked one.
    QStringList WindowList() {
        emit window->mnu_Window->aboutToShow();
        QStringList entries;
        const QList<QAction*> actions = window->mnu_Window->actions();
        for (qsizetype i = window->mnu_Win.UBound(); i < actions.size(); ++i)
            entries << (actions[i]->isSeparator()
                            ? QString("-")
                            : actions[i]->text() + (actions[i]->isChecked() ? " *" : ""));
        return entries;
    }
    // Number 0 is the separator and 1 the first child. The signal is not emitted here, so the
    // entries are those of the last WindowList() call, and a number past the end gives null.
    QAction* WindowListEntry(int number) {
        return window->mnu_Window->actions().value(window->mnu_Win.UBound() + number);
    }

  private slots:
    void initTestCase() { LoadAssets(); }
    void init() {
        sandbox = std::make_unique<Sandbox>();
        PrepareConfigTable();
        log.clear();
        window = new mdiMain;
        window->show();
    }
    // The windows are unloaded while the sandbox still exists, so whatever they do on the way out
    // still finds it.
    void cleanup() {
        UnloadAllWindows();
        sandbox.reset();
    }

    // Entry 4 is Minimize All and entry 5 Close All. Both go over the loaded windows, and the main
    // window is one of them, so this shows that it is passed over even when it is the only one.
    void withNoChildMinimizeAllAndCloseAllChangeNothing() {
        const Qt::WindowStates state = window->windowState();
        window->mnu_Win(4)->trigger();
        window->mnu_Win(5)->trigger();
        DestroyUnloadedWindows();
        QCOMPARE(LoadedWindowNames(), QStringList({"mdiMain"}));
        QCOMPARE(window->windowState(), state);
        QVERIFY(window->isVisible());
    }

    // Every other loaded window, the children's frames and a window outside the frame alike.
    void minimizeAllInLoadOrder() {
        MinimiseLog watcher(log);
        LoggedWindow* first = AddChild("frmConfig");
        // Not added to the MDI area, so it is a window of its own. It is loaded between the two
        // children, and its place in the expected log tells load order from an order that takes
        // the children first.
        auto* about = new LoggedWindow("frmAbout", log);
        about->show();
        LoggedWindow* dialog = AddChild("frmAddWinsock");
        watcher.Watch(first->parentWidget(), "frmConfig");
        watcher.Watch(about, "frmAbout");
        watcher.Watch(dialog->parentWidget(), "frmAddWinsock");
        // The main window is watched as well, so that minimising it would put a fourth entry in
        // the log.
        watcher.Watch(window, "mdiMain");
        window->mnu_Win(4)->trigger();
        QCOMPARE(log, QStringList(
                          {"minimise frmConfig", "minimise frmAbout", "minimise frmAddWinsock"}));
        QVERIFY(first->parentWidget()->isMinimized());
        QVERIFY(dialog->parentWidget()->isMinimized());
        QVERIFY(!window->isMinimized());
    }

    void closeAllFromLastToFirstGoesOnPastARefusal() {
        AddChild("frmConfig(1)");
        // The window in the middle refuses. The entry for frmConfig(1) in the log then proves that
        // the walk went on after the refusal.
        LoggedWindow* keeps = AddChild("frmConfig(2)", false);
        AddChild("frmConfig(3)");
        window->mnu_Win(5)->trigger();
        // Unloading takes a window off the list at once but destroys it later. The destruction is
        // forced here so that the frames are gone before subWindowList() is counted.
        DestroyUnloadedWindows();
        QCOMPARE(log,
                 QStringList({"close frmConfig(3)", "close frmConfig(2)", "close frmConfig(1)"}));
        QCOMPARE(LoadedWindowNames(), QStringList({"mdiMain", "frmConfig(2)"}));
        QCOMPARE(window->mdiArea->subWindowList().size(), 1);
        QCOMPARE(window->mdiArea->subWindowList().first()->widget(), keeps);
        QVERIFY(window->isVisible());
    }

    // A close question that unloads another window: that one is not visited afterwards.
    void closeAllSkipsAWindowAlreadyUnloaded() {
        LoggedWindow* first = AddChild("frmConfig(1)");
        auto* second = new LoggedWindow("frmConfig(2)", log);
        window->mdiArea->addSubWindow(second)->show();
        // The filter of this test object sees the close event before the window does. Close All
        // starts with the second window, so the first is unloaded while the walk still has it
        // ahead.
        second->installEventFilter(this);
        unloadOnClose = first;
        window->mnu_Win(5)->trigger();
        // The pointer outlives this test as a member, so it is cleared here, before the window it
        // may name is destroyed.
        unloadOnClose = nullptr;
        DestroyUnloadedWindows();
        // One entry is expected: the second window still gets its own close event after the
        // filter, and the first is unloaded without being asked.
        QCOMPARE(log, QStringList({"close frmConfig(2)"}));
        QCOMPARE(LoadedWindowNames(), QStringList({"mdiMain"}));
    }

    void cascadeAndTileArrangeTheChildren() {
        AddChild("frmConfig(1)");
        AddChild("frmConfig(2)");
        const QList<QMdiSubWindow*> children = window->mdiArea->subWindowList();
        // Both children start on the same spot, so any offset seen afterwards comes from the
        // command.
        for (QMdiSubWindow* child : children)
            child->setGeometry(0, 0, 100, 80);
        window->mnu_Win(1)->trigger();
        QVERIFY(children[1]->pos().x() > children[0]->pos().x());
        QVERIFY(children[1]->pos().y() > children[0]->pos().y());
        window->mnu_Win(2)->trigger();
        QVERIFY(!children[0]->geometry().intersects(children[1]->geometry()));
        const QSize area = window->mdiArea->viewport()->size();
        // Tile stacks the children at full width. Together with the check for overlap, the sum of
        // the heights shows that they fill the area without a gap.
        QCOMPARE(children[0]->width(), area.width());
        QCOMPARE(children[1]->width(), area.width());
        QCOMPARE(children[0]->height() + children[1]->height(), area.height());
    }

    // Cascade and Tile line up the icons of minimised children and leave their row free, as MDI
    // arrangements do; hidden children stay where they are.
    void arrangingLeavesTheIconsFreeAndPassesOverHiddenChildren() {
        AddChild("frmConfig(1)");
        AddChild("frmConfig(2)");
        AddChild("frmConfig(3)");
        const QList<QMdiSubWindow*> children = window->mdiArea->subWindowList();
        children[0]->showMinimized();
        // Moved off the icon row, so that finding it there again proves the command placed it.
        children[0]->move(30, 10);
        children[2]->hide();
        const QRect hidden = children[2]->geometry();
        const QSize area = window->mdiArea->viewport()->size();
        // The expected place comes from IconPlaces, whose own results are checked with fixed
        // numbers in iconPlaces().
        const QPoint icon = IconPlaces(area, {children[0]->size()}).front();
        for (int index : {1, 2}) {
            window->mnu_Win(index)->trigger();
            QCOMPARE(children[0]->pos(), icon);
            QCOMPARE(children[2]->geometry(), hidden);
            QVERIFY(children[0]->isMinimized());
            QVERIFY(!children[2]->isVisible());
            // bottom() is the last pixel row inside the rectangle, so it has to be strictly less
            // than the top of the icon.
            QVERIFY(children[1]->geometry().bottom() < icon.y());
        }
        // The loop ends with Tile. One open, visible child is left, and it gets the whole width
        // and the height down to the icon row.
        QCOMPARE(children[1]->geometry(), QRect(0, 0, area.width(), icon.y()));
    }

    void aboveIcons_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<std::vector<QSize>>("icons");
        QTest::addColumn<QSize>("free");
        QTest::newRow("no icons") << QSize(300, 200) << std::vector<QSize>{} << QSize(300, 200);
        QTest::newRow("one row") << QSize(300, 200) << std::vector<QSize>{{100, 20}, {100, 20}}
                                 << QSize(300, 180);
        // Two icons of 100 fill 200 of the 250 pixels and a third would end at 300, so it opens a
        // second row: 200 - 2 * 20 = 160 remain.
        QTest::newRow("two rows") << QSize(250, 200)
                                  << std::vector<QSize>{{100, 20}, {100, 20}, {100, 20}}
                                  << QSize(250, 160);
        // 30 - 40 would be negative; the free height stops at 0 and the width is kept.
        QTest::newRow("icons taller than the area")
            << QSize(300, 30) << std::vector<QSize>{{100, 40}} << QSize(300, 0);
    }
    void aboveIcons() {
        QFETCH(QSize, area);
        QFETCH(std::vector<QSize>, icons);
        QFETCH(QSize, free);
        QCOMPARE(AboveIcons(area, icons), free);
    }

    void newWindowPlace_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<std::vector<QPoint>>("taken");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("first window") << QSize(300, 200) << std::vector<QPoint>{} << QPoint(0, 0);
        QTest::newRow("below the first")
            << QSize(300, 200) << std::vector<QPoint>{{0, 0}} << QPoint(20, 20);
        // The places go 0, 20, 40 and so on along the diagonal. The first free one is taken, even
        // if a later one is in use.
        QTest::newRow("a gap is taken first")
            << QSize(300, 200) << std::vector<QPoint>{{0, 0}, {40, 40}} << QPoint(20, 20);
        // Just a window exactly on a step takes that place; (7, 3) lies beside the stair.
        QTest::newRow("a window moved elsewhere takes no place")
            << QSize(300, 200) << std::vector<QPoint>{{7, 3}} << QPoint(0, 0);
        // A window of 100 x 80 at (40, 40) ends exactly at 140 x 120 and still fits. At (60, 60)
        // it would not, so with all three places taken the stair begins again at the corner.
        QTest::newRow("every whole place taken")
            << QSize(140, 120) << std::vector<QPoint>{{0, 0}, {20, 20}, {40, 40}} << QPoint(0, 0);
        QTest::newRow("larger than the area")
            << QSize(50, 50) << std::vector<QPoint>{{0, 0}} << QPoint(0, 0);
    }
    void newWindowPlace() {
        QFETCH(QSize, area);
        QFETCH(std::vector<QPoint>, taken);
        QFETCH(QPoint, place);
        // Every row uses a window of 100 x 80 and a step of 20; the numbers in the data depend on
        // both.
        QCOMPARE(NewWindowPlace(area, QSize(100, 80), taken, 20), place);
    }

    // A maximised window goes back to its own size first, and is arranged with the others.
    void arrangingRestoresAMaximisedChild_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("cascade") << 1;
        QTest::newRow("tile") << 2;
    }
    void arrangingRestoresAMaximisedChild() {
        QFETCH(int, index);
        AddChild("frmConfig(1)");
        AddChild("frmConfig(2)");
        const QList<QMdiSubWindow*> children = window->mdiArea->subWindowList();
        for (QMdiSubWindow* child : children)
            child->setGeometry(0, 0, 200, 150);
        // Taken before maximising, because this is the size the child has to come back to.
        const QSize own = children[1]->size();
        children[1]->showMaximized();
        window->mnu_Win(index)->trigger();
        QVERIFY(!children[1]->isMaximized());
        const QSize area = window->mdiArea->viewport()->size();
        // Cascade puts the second child one step in, and the step is the top margin of a frame,
        // its title bar. Tile expects the same child in the upper half, at half the height rounded
        // down: of 201 pixels it gets 100.
        const QRect expected = index == 1 ? QRect(QPoint(children[0]->contentsMargins().top(),
                                                         children[0]->contentsMargins().top()),
                                                  own)
                                          : QRect(0, 0, area.width(), area.height() / 2);
        QCOMPARE(children[1]->geometry(), expected);
    }

    void cascadePlaces_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<std::vector<QSize>>("windows");
        QTest::addColumn<std::vector<QRect>>("places");
        QTest::newRow("none") << QSize(300, 200) << std::vector<QSize>{} << std::vector<QRect>{};
        QTest::newRow("each keeps its size, a step apart")
            << QSize(300, 200) << std::vector<QSize>{{100, 80}, {120, 60}, {100, 80}}
            << std::vector<QRect>{{0, 0, 100, 80}, {20, 20, 120, 60}, {40, 40, 100, 80}};
        // The fourth window starts at 60, which leaves 130 - 60 = 70 pixels below it. All windows
        // of the stair are cut to that height, the first one too, so they keep equal sizes.
        QTest::newRow("cut to the stair's room rather than started again")
            << QSize(300, 130) << std::vector<QSize>{{100, 80}, {100, 80}, {100, 80}, {100, 80}}
            << std::vector<QRect>{
                   {0, 0, 100, 70}, {20, 20, 100, 70}, {40, 40, 100, 70}, {60, 60, 100, 70}};
        QTest::newRow("or out at the right")
            << QSize(130, 300) << std::vector<QSize>{{100, 80}, {100, 80}, {100, 80}}
            << std::vector<QRect>{{0, 0, 90, 80}, {20, 20, 90, 80}, {40, 40, 90, 80}};
        QTest::newRow("as wide as the area, after Tile")
            << QSize(1000, 600) << std::vector<QSize>{{1000, 200}, {1000, 200}, {1000, 200}}
            << std::vector<QRect>{{0, 0, 960, 200}, {20, 20, 960, 200}, {40, 40, 960, 200}};
        // Half of 100 is 50: the offsets 0, 20 and 40 stay within it and 60 does not, so the
        // fourth window goes back to the corner.
        QTest::newRow("starts again after half the area")
            << QSize(100, 100) << std::vector<QSize>(5, QSize(50, 50))
            << std::vector<QRect>{{0, 0, 50, 50},
                                  {20, 20, 50, 50},
                                  {40, 40, 50, 50},
                                  {0, 0, 50, 50},
                                  {20, 20, 50, 50}};
        // Two windows need one step, which leaves room for 280 x 180. Each side is cut on its own:
        // 400 becomes 280 while the height of 100 stays.
        QTest::newRow("larger than the area")
            << QSize(300, 200) << std::vector<QSize>{{400, 100}, {100, 250}}
            << std::vector<QRect>{{0, 0, 280, 100}, {20, 20, 100, 180}};
    }
    void cascadePlaces() {
        QFETCH(QSize, area);
        QFETCH(std::vector<QSize>, windows);
        QFETCH(std::vector<QRect>, places);
        QCOMPARE(CascadePlaces(area, windows, 20), places);
    }

    void tilePlaces_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<std::vector<QRect>>("places");
        QTest::newRow("none") << QSize(300, 200) << 0 << std::vector<QRect>{};
        QTest::newRow("one fills the area")
            << QSize(300, 200) << 1 << std::vector<QRect>{{0, 0, 300, 200}};
        QTest::newRow("two, one above the other")
            << QSize(300, 200) << 2 << std::vector<QRect>{{0, 0, 300, 100}, {0, 100, 300, 100}};
        // The edges lie at 200 * i / 3 rounded down, that is 0, 66, 133 and 200. The heights 66,
        // 67 and 67 therefore add up to the area with no gap.
        QTest::newRow("three share a height that does not divide")
            << QSize(300, 200) << 3
            << std::vector<QRect>{{0, 0, 300, 66}, {0, 66, 300, 67}, {0, 133, 300, 67}};
    }
    void tilePlaces() {
        QFETCH(QSize, area);
        QFETCH(int, count);
        QFETCH(std::vector<QRect>, places);
        QCOMPARE(TilePlaces(area, count), places);
    }

    void iconPlaces_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<std::vector<QSize>>("icons");
        QTest::addColumn<std::vector<QPoint>>("places");
        QTest::newRow("none") << QSize(300, 200) << std::vector<QSize>{} << std::vector<QPoint>{};
        QTest::newRow("one row") << QSize(300, 200) << std::vector<QSize>{{100, 20}, {100, 20}}
                                 << std::vector<QPoint>{{0, 180}, {100, 180}};
        // Rows fill from the left along the bottom edge. The third icon would end at 300 of 250,
        // so it starts a row 20 pixels higher.
        QTest::newRow("full row goes on above")
            << QSize(250, 200) << std::vector<QSize>{{100, 20}, {100, 20}, {100, 20}}
            << std::vector<QPoint>{{0, 180}, {100, 180}, {0, 160}};
        // A row takes at least one icon even when that is wider than the area, so each icon gets
        // its own row.
        QTest::newRow("wider than the area")
            << QSize(50, 200) << std::vector<QSize>{{100, 20}, {100, 20}}
            << std::vector<QPoint>{{0, 180}, {0, 160}};
    }
    void iconPlaces() {
        QFETCH(QSize, area);
        QFETCH(std::vector<QSize>, icons);
        QFETCH(std::vector<QPoint>, places);
        QCOMPARE(IconPlaces(area, icons), places);
    }

    void arrangeIconsLinesUpTheMinimisedChildren() {
        AddChild("frmConfig(1)");
        AddChild("frmConfig(2)");
        AddChild("frmConfig(3)");
        const QList<QMdiSubWindow*> children = window->mdiArea->subWindowList();
        children[0]->showMinimized();
        children[2]->showMinimized();
        // The first child is put to the right of the third, so the expected places show that the
        // icons follow the order of the children and not their former positions.
        children[0]->move(200, 10);
        children[2]->move(5, 40);
        const QRect open = children[1]->geometry();
        window->mnu_Win(3)->trigger();
        const std::vector<QPoint> places = IconPlaces(window->mdiArea->viewport()->size(),
                                                      {children[0]->size(), children[2]->size()});
        QCOMPARE(children[0]->pos(), places[0]);
        QCOMPARE(children[2]->pos(), places[1]);
        QCOMPARE(children[1]->geometry(), open);
    }

    void windowListMarksTheActiveChildAndActivatesTheChosen() {
        // Without children even the separator is absent.
        QCOMPARE(WindowList(), QStringList());
        AddChild("Untitled");
        AddChild("R&D.dat");
        window->mdiArea->setActiveSubWindow(window->mdiArea->subWindowList().last());
        // A single & in a menu text marks the access key, as in "&1". The one in the title is
        // doubled so that it shows as a plain character.
        QCOMPARE(WindowList(), QStringList({"-", "&1 Untitled", "&2 R&&D.dat *"}));
        WindowListEntry(1)->trigger();
        QCOMPARE(window->mdiArea->activeSubWindow(), window->mdiArea->subWindowList().first());
        QCOMPARE(WindowList(), QStringList({"-", "&1 Untitled *", "&2 R&&D.dat"}));
        window->mdiArea->subWindowList().first()->showMinimized();
        // Rebuilds the entries that WindowListEntry reads. Choosing a minimised child has to
        // restore it as well as activate it.
        WindowList();
        WindowListEntry(1)->trigger();
        QVERIFY(!window->mdiArea->subWindowList().first()->isMinimized());
        Unload(window->mdiArea->subWindowList().last()->widget());
        DestroyUnloadedWindows();
        QCOMPARE(WindowList(), QStringList({"-", "&1 Untitled *"}));
    }

    void helpMenuRequests_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("command");
        QTest::newRow("Contents") << "mnu_Contents" << int(HELP_CONTENTS);
        QTest::newRow("Search For Help On...") << "mnu_Search" << int(HELP_KEY);
    }
    void helpMenuRequests() {
        QFETCH(QString, entry);
        QFETCH(int, command);
        RecordedViewer viewer;
        window->findChild<QAction*>(entry)->trigger();
        // A failed comparison leaves the function, so past this point there are two calls and
        // calls[1] is within range.
        QCOMPARE(viewer.Commands(), std::vector<int>({HELP_FORCEFILE, command}));
        QCOMPARE(viewer.calls[1].key, std::string());
        QCOMPARE(viewer.calls[1].helpFile, sandbox->programFolder() + "/QIL.HLP");
    }

    void f1AnywhereInTheMainWindowShowsTheContents() {
        LoggedWindow* child = AddChild("frmConfig");
        // The focus set next needs a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        child->setFocus();
        RecordedViewer viewer;
        QTest::keyClick(child, Qt::Key_F1);
        // The key goes straight to the toolbar, whatever has the focus, so the two presses cover a
        // child window and the frame around the children.
        QTest::keyClick(window->tbrMain, Qt::Key_F1);
        QCOMPARE(viewer.Commands(),
                 std::vector<int>({HELP_FORCEFILE, HELP_CONTENTS, HELP_FORCEFILE, HELP_CONTENTS}));
    }

    void closeSendsTheQuitOnlyAfterHelpWasAsked_data() {
        QTest::addColumn<bool>("asked");
        QTest::newRow("help asked") << true;
        QTest::newRow("never asked") << false;
    }
    void closeSendsTheQuitOnlyAfterHelpWasAsked() {
        QFETCH(bool, asked);
        RecordedViewer viewer;
        if (asked)
            HelpRequest(HELP_CONTEXT, {}, 5);
        QVERIFY(window->close());
        // Closing without an earlier request sends nothing at all, so there is no calls[2] to look
        // at and the row ends here.
        if (!asked) {
            QVERIFY(viewer.calls.empty());
            return;
        }
        // The quit goes out alone, without a HELP_FORCEFILE before it, and names the same help
        // file as the request.
        QCOMPARE(viewer.Commands(), std::vector<int>({HELP_FORCEFILE, HELP_CONTEXT, HELP_QUIT}));
        QCOMPARE(viewer.calls[2].helpFile, sandbox->programFolder() + "/QIL.HLP");
    }

    // The real viewer: each request forces the file first, also over another topic, and the
    // viewer that the main window opened closes with it.
    void theViewerFollowsTheRequestsAndClosesWithTheMainWindow() {
        ViewerSandbox viewer(sandbox->programFolder());
        std::vector<int> commands;
        // Records each command and still passes it on, so both the order sent and the viewer's
        // reaction can be checked.
        CommonDialog::SetHelpViewer([&commands](const HelpCall& call) {
            commands.push_back(call.command);
            SendToHelpViewer(call);
        });
        // Sent directly with SendHelpCall, past the recorder, to ask what the viewer shows. These
        // queries therefore do not appear in the expected commands.
        const HelpCall query{viewer.helpFile, HELP_FORCEFILE, {}, 0};
        HelpRequest(HELP_CONTEXT, {}, 6);
        const auto shown = SendHelpCall(query);
        QVERIFY(shown);
        QCOMPARE(shown->shown, QString("topic 6"));
        HelpRequest(HELP_CONTEXT, {}, 5);
        QCOMPARE(SendHelpCall(query)->shown, QString("topic 5"));
        window->mnu_Search->trigger();
        QCOMPARE(SendHelpCall(query)->shown, QString("search"));
        // The same process id after three requests shows that one viewer served them all.
        QCOMPARE(SendHelpCall(query)->viewerPid, shown->viewerPid);
        QVERIFY(window->close());
        CommonDialog::SetHelpViewer({});
        QCOMPARE(commands, std::vector<int>({HELP_FORCEFILE, HELP_CONTEXT, HELP_FORCEFILE,
                                             HELP_CONTEXT, HELP_FORCEFILE, HELP_KEY, HELP_QUIT}));
        // The viewer is a process of its own and ends in its own time, so its end is polled for up
        // to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!ViewerSandbox::ProcessRuns(shown->viewerPid), 10000);
    }

  protected:
    // Unloads the chosen window at the first close event and clears the pointer, so it happens
    // once. The base result is false, and the watched window goes on to handle its own close.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && unloadOnClose) {
            Unload(unloadOnClose);
            unloadOnClose = nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // Null means the filter does nothing; closeAllSkipsAWindowAlreadyUnloaded sets it.
    QWidget* unloadOnClose = nullptr;
};

// The class is declared in a .cpp file, so the moc result for Q_OBJECT has to be included after
// it.
QTEST_MAIN(TestWindowCommands)
#include "test_window_commands.moc"
