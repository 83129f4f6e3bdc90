/*
 * Runs the main MDI frame as a user would see and use it: its look, menus, toolbar, top bar
 * placement and closing. A new frame is made before each test row and all windows are unloaded
 * after it, so a row can click, resize or close without minding the next. Clicks on the toolbar
 * and the File menu are followed to the configCommand signal, with the mouse pointer read while
 * the command is being handled. The closing tests work through the list of loaded windows, which
 * the frame shares with its children and with windows outside it.
 */
#include "manager/assets.h"
#include "manager/config_table.h"
#include "manager/mdiMain.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/system_colors.h"
#include "platform/gui/twips.h"
#include "platform/pointer.h"
#include "windows_fixture.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace manager;
using namespace platform::gui;

// QTest::addColumn and QFETCH carry these two structs in a QVariant, which needs them declared as
// metatypes. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(manager::TopBarFigures)
Q_DECLARE_METATYPE(manager::TopBarLayout)

namespace {

// A child window whose close question gives the answer it was made with.
class ChildWindow : public QWidget {
  public:
    // Load puts the widget in the list of loaded windows under this name, so two children may
    // share a name, as the two "frmConfig" windows do below.
    ChildWindow(const QString& name, bool mayClose) : mayClose_(mayClose) { Load(this, name); }
    int asked = 0;

  protected:
    // Counts the question before answering it, so a refused close is counted too. Ignoring the
    // event is how a Qt widget refuses to close.
    void closeEvent(QCloseEvent* event) override {
        ++asked;
        event->setAccepted(mayClose_);
    }

  private:
    // Fixed at construction: a child made with false refuses however often it is asked.
    bool mayClose_;
};

} // namespace

// Qt Test calls init and cleanup around each data row, not just around each function. The QPointer
// turns null by itself when the frame is destroyed, which lets the closing test check that the
// frame is really gone.
class TestMdiMain : public QObject {
    Q_OBJECT

    QPointer<mdiMain> window;

    // Gives the widget that the toolbar made for the action, because mouse clicks need a widget
    // and not a QAction. The cast gives null if that widget is not a QToolButton.
    QToolButton* Button(const QString& key) {
        return qobject_cast<QToolButton*>(window->tbrMain->widgetForAction(window->Buttons(key)));
    }
    // addSubWindow wraps the child in a QMdiSubWindow, and it is this wrapper that is shown. The
    // returned pointer is the inner widget, so its asked count can be read as long as the child
    // has not been destroyed.
    ChildWindow* AddChild(const QString& name, bool mayClose) {
        auto* child = new ChildWindow(name, mayClose);
        window->mdiArea->addSubWindow(child)->show();
        return child;
    }

  private slots:
    void initTestCase() { LoadAssets(); }
    // The configuration table and the pointer are reset before the frame is made, so that a slot
    // or an hourglass left by an earlier row does not reach the new one.
    void init() {
        PrepareConfigTable();
        platform::SetMousePointer(platform::vbDefault);
        window = new mdiMain;
        window->show();
    }
    void cleanup() { UnloadAllWindows(); }

    void frameAsLoaded() {
        QCOMPARE(window->windowTitle(), QString("Quillet"));
        QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(window->mdiArea->background().color(),
                 SystemColor(vbApplicationWorkspace, window->palette()));
        QCOMPARE(window->Label1->text(), QString("Quillet"));
        QCOMPARE(window->Label1->font().family(), QString("Times New Roman"));
        QCOMPARE(window->Label1->font().pointSizeF(), 16.2);
        QVERIFY(window->Label1->font().bold());
        // The colour is checked on the drawn label, not on its palette. Letter edges may be
        // blended with the background, so one pixel of pure blue is enough, and both loops stop at
        // the first one found.
        const QImage title = window->Label1->grab().toImage();
        bool blue = false;
        for (int x = 0; x < title.width() && !blue; ++x)
            for (int y = 0; y < title.height() && !blue; ++y)
                blue = title.pixelColor(x, y) == QColor(0, 0, 255);
        QVERIFY(blue);
    }

    // The three lists describe the menu from top to bottom: captions runs parallel to entries, and
    // hidden names entries by object name. A "-" stands for a separator. In the File menu
    // mnu_Recent(0) is itself a separator, hidden together with the four empty recent entries.
    void menuEntries_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("File") << "mnu_File"
                              << QStringList{"mnu_Config(1)", "mnu_Config(2)", "mnu_Config(3)",
                                             "mnu_Config(4)", "mnu_Config(5)", "mnu_seperator01",
                                             "mnu_Exit",      "mnu_Recent(0)", "mnu_Recent(1)",
                                             "mnu_Recent(2)", "mnu_Recent(3)", "mnu_Recent(4)"}
                              << QStringList{"&New Configuration",
                                             "&Open Configuration",
                                             "Open &Default Configuration",
                                             "&Save Configuration",
                                             "Save Configuration &As",
                                             "-",
                                             "&Exit",
                                             "-",
                                             "&1",
                                             "&2",
                                             "&3",
                                             "&4"}
                              << QStringList{"mnu_Recent(0)", "mnu_Recent(1)", "mnu_Recent(2)",
                                             "mnu_Recent(3)", "mnu_Recent(4)"};
        QTest::newRow("Window") << "mnu_Window"
                                << QStringList{"mnu_Win(1)", "mnu_Win(2)", "mnu_Win(3)",
                                               "mnu_Win(4)", "mnu_Win(5)"}
                                << QStringList{"&Cascade", "&Tile", "&Arrange Icons",
                                               "&Minimize All", "Close &All"}
                                << QStringList{};
        QTest::newRow("Help") << "mnu_Help"
                              << QStringList{"mnu_Contents", "mnu_Search", "mnu_seperator",
                                             "mnu_About"}
                              << QStringList{"&Contents", "&Search For Help On...", "-",
                                             "&About Quillet"}
                              << QStringList{};
    }
    void menuEntries() {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, hidden);
        auto* found = window->findChild<QMenu*>(menu);
        QVERIFY(found);
        const QList<QAction*> actions = found->actions();
        // The sizes must agree before the loop, since it uses the index of an action to read
        // entries and captions. A failed QCOMPARE leaves the function here.
        QCOMPARE(actions.size(), entries.size());
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->objectName(), entries[i]);
            if (captions[i] == "-")
                QVERIFY(actions[i]->isSeparator());
            else
                QCOMPARE(actions[i]->text(), captions[i]);
            QCOMPARE(actions[i]->isVisible(), !hidden.contains(entries[i]));
        }
    }

    void menuBarOrderAndShortcut() {
        // Joining name and caption in one string lets a single comparison check order, names and
        // captions together.
        QStringList menus;
        for (QAction* action : window->menuBar()->actions())
            menus << action->objectName() + "=" + action->text();
        QCOMPARE(menus, QStringList({"mnu_File=&File", "mnu_Window=&Window", "mnu_Help=&Help"}));
        QCOMPARE(window->mnu_Contents->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(window->mnu_Config(3), window->findChild<QAction*>("mnu_Config(3)"));
    }

    void toolbarButtons_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1") << 1 << "NEW"
                           << "New Configuration"
                           << "i1" << true;
        QTest::newRow("2") << 2 << "OPEN"
                           << "Open Configuration"
                           << "i2" << true;
        QTest::newRow("3") << 3 << "DEFAULT"
                           << "Open Default Configuration"
                           << "i3" << true;
        QTest::newRow("4") << 4 << "SAVE"
                           << "Save Configuration"
                           << "i4" << false;
    }
    void toolbarButtons() {
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(QString, toolTip);
        QFETCH(QString, image);
        QFETCH(bool, enabled);
        const QList<QAction*> buttons = window->tbrMain->actions();
        QCOMPARE(buttons.size(), 4);
        // The index column counts from 1, while the action list counts from 0.
        QAction* button = buttons[index - 1];
        QCOMPARE(button->data().toString(), key);
        QCOMPARE(button->toolTip(), toolTip);
        // The buttons show a picture without text, so the accessible name has to carry the tool
        // tip for screen readers.
        QVERIFY(button->text().isEmpty());
        QCOMPARE(window->tbrMain->widgetForAction(button)->accessibleName(), toolTip);
        QCOMPARE(button->isEnabled(), enabled);
        const QImage picture = window->imlToolBar.ListImages(image).toImage();
        QCOMPARE(picture.size(), QSize(20, 20));
        // QImage equality takes in the pixel format, so both sides are brought to ARGB32 before
        // their pixels are compared.
        QCOMPARE(button->icon().pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32),
                 picture.convertToFormat(QImage::Format_ARGB32));
    }

    void imagesHaveTheirSizesAndColours_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("colours");
        QTest::newRow("splash logo") << ":/assets/splash.png" << QSize(211, 180) << 256;
        for (const char* key : {"i1", "i2", "i3", "i4"})
            QTest::newRow(key) << QString(":/assets/toolbar_%1.png").arg(key) << QSize(20, 20)
                               << 16;
    }
    void imagesHaveTheirSizesAndColours() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(int, colours);
        // A file that is missing or can't be read gives a null image of size 0 by 0, so the size
        // check catches that as well.
        const QImage image(file);
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.colorCount() <= colours);
    }

    void saveWithNoConfigurationIsRefused() {
        QSignalSpy commands(window.data(), &mdiMain::configCommand);
        // The button is loaded disabled, and a disabled button ignores clicks. Enabling it by hand
        // lets the click reach the frame, which must then refuse the command, disable the button
        // again and put the pointer back.
        window->Buttons("SAVE")->setEnabled(true);
        QTest::mouseClick(Button("SAVE"), Qt::LeftButton);
        QVERIFY(!window->Buttons("SAVE")->isEnabled());
        QCOMPARE(commands.count(), 0);
        QCOMPARE(platform::MousePointer(), int(platform::vbDefault));

        // This click falls on the button that the first one disabled, so it must not send a
        // command either.
        QTest::mouseClick(Button("SAVE"), Qt::LeftButton);
        QCOMPARE(commands.count(), 0);
    }

    void toolbarRoutesItsKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("currentSlot");
        QTest::newRow("NEW") << "NEW" << 0;
        QTest::newRow("OPEN") << "OPEN" << 0;
        QTest::newRow("DEFAULT") << "DEFAULT" << 0;
        QTest::newRow("SAVE with a configuration") << "SAVE" << 1;
    }
    void toolbarRoutesItsKey() {
        QFETCH(QString, key);
        QFETCH(int, currentSlot);
        // SAVE needs a current configuration, so its row sets slot 1. The other three commands
        // must work with slot 0.
        CurrentSlot = static_cast<std::int16_t>(currentSlot);
        window->Buttons(key)->setEnabled(true);
        QStringList seen;
        // The lambda runs inside the click, before mouseClick returns, so it sees the pointer as
        // it is during the command. For NEW the list must read "NEW busy", and the pointer must be
        // back to default once the click is over.
        connect(window.data(), &mdiMain::configCommand, this, [&](const std::string& command) {
            seen << QString::fromStdString(command) +
                        (platform::MousePointer() == platform::vbHourglass ? " busy" : "");
        });
        QTest::mouseClick(Button(key), Qt::LeftButton);
        QCOMPARE(seen, QStringList({key + " busy"}));
        QCOMPARE(platform::MousePointer(), int(platform::vbDefault));
        QVERIFY(window->Buttons(key)->isEnabled());
    }

    void fileMenuRoutesItsWord_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("word");
        QTest::newRow("1") << 1 << "NEW";
        QTest::newRow("2") << 2 << "OPEN";
        QTest::newRow("3") << 3 << "DEFAULT";
        QTest::newRow("4") << 4 << "SAVE";
        // SAVEAS is reached from the menu alone, as the toolbar has four buttons and none with
        // this key.
        QTest::newRow("5") << 5 << "SAVEAS";
    }
    void fileMenuRoutesItsWord() {
        QFETCH(int, index);
        QFETCH(QString, word);
        QStringList seen;
        connect(window.data(), &mdiMain::configCommand, this, [&](const std::string& command) {
            seen << QString::fromStdString(command) +
                        (platform::MousePointer() == platform::vbHourglass ? " busy" : "");
        });
        window->mnu_Config(index)->trigger();
        QCOMPARE(seen, QStringList({word + " busy"}));
        QCOMPARE(platform::MousePointer(), int(platform::vbDefault));
    }

    void otherIndexRoutesNothing() {
        QSignalSpy commands(window.data(), &mdiMain::configCommand);
        // The menu words run from 1 to 5, so 0 and 6 are the nearest indexes outside. No menu
        // entry has them, so the handler is called directly.
        window->mnu_Config_Click(0);
        window->mnu_Config_Click(6);
        QCOMPARE(commands.count(), 0);
        QCOMPARE(ConfigWord(0), QString());
        QCOMPARE(ConfigWord(6), QString());
    }

    void topBarFigures_data() {
        QTest::addColumn<TopBarFigures>("figures");
        QTest::addColumn<TopBarLayout>("layout");
        // button width, height, count, toolbar left, top, title height
        QTest::newRow("design top bar of 585")
            << TopBarFigures{405, 441, 4, 120, 48, 375} << TopBarLayout{1620, 441, 585, 60, 1840};
        QTest::newRow("small buttons")
            << TopBarFigures{345, 330, 4, 120, 48, 390} << TopBarLayout{1380, 330, 474, 24, 1600};
        QTest::newRow("title taller than the bar")
            << TopBarFigures{300, 300, 4, 120, 48, 500} << TopBarLayout{1200, 300, 444, -16, 1420};
    }
    void topBarFigures() {
        QFETCH(TopBarFigures, figures);
        QFETCH(TopBarLayout, layout);
        const TopBarLayout got = ComputeTopBarLayout(figures);
        QCOMPARE(got.toolbarWidth, layout.toolbarWidth);
        QCOMPARE(got.toolbarHeight, layout.toolbarHeight);
        QCOMPARE(got.barHeight, layout.barHeight);
        QCOMPARE(got.titleTop, layout.titleTop);
        QCOMPARE(got.titleLeft, layout.titleLeft);
    }

    void topBarIsPlacedFromItsFigures() {
        // Button sizes depend on the style and font of the machine, so the expected places are
        // worked out from the size hint. At 15 twips to a pixel, the toolbar's left of 120 and top
        // of 48 come out as 8 and 3 pixels.
        const QSize button = Button("NEW")->sizeHint();
        QCOMPARE(window->tbrMain->geometry(), QRect(8, 3, TwipsToPixels(4 * button.width() * 15.0),
                                                    TwipsToPixels(button.height() * 15.0)));
        QCOMPARE(window->Picture1->height(), TwipsToPixels(button.height() * 15.0 + 144));
        for (const char* key : {"NEW", "OPEN", "DEFAULT", "SAVE"})
            QVERIFY(window->tbrMain->rect().contains(Button(key)->geometry()));
        QCOMPARE(window->Label1->x(), TwipsToPixels(120 + 4 * button.width() * 15.0 + 100));
    }

    void resizeLaysOutTheTopBarAgain() {
        const int before = window->Label1->y();
        QFont bigger = window->Label1->font();
        // At 6 points the title is lower than at the 16.2 it was loaded with. More height is left
        // over in the bar, so a new layout must move the label down.
        bigger.setPointSizeF(6);
        window->Label1->setFont(bigger);
        window->resize(window->width() - 10, window->height());
        // Delivers events that are still queued, so that the layout is finished before the label
        // is read.
        QApplication::sendPostedEvents();
        QVERIFY(window->Label1->y() > before);
    }

    void closingAsksEveryChildAndAnyRefusalKeepsAll() {
        ChildWindow* first = AddChild("frmConfig", true);
        ChildWindow* second = AddChild("frmConfig", false);
        QVERIFY(!window->close());
        // Destroys whatever has been marked as unloaded. A window wrongly unloaded by the refused
        // close would therefore be missing from the checks that follow.
        DestroyUnloadedWindows();
        QVERIFY(window && window->isVisible());
        // The first child agreed to close and yet must stay, because the second refused. Each is
        // asked exactly once.
        QCOMPARE(first->asked, 1);
        QCOMPARE(second->asked, 1);
        QCOMPARE(LoadedWindowNames(), QStringList({"mdiMain", "frmConfig", "frmConfig"}));
        QCOMPARE(window->mdiArea->subWindowList().size(), 2);
    }

    void closingUnloadsChildrenThenOthersFromLast() {
        // The load order is mdiMain, frmStartUp, frmConfig, frmAbout. The child goes first, then
        // the others from the last loaded to the first, and the frame itself at the end.
        auto* before = new QWidget;
        Load(before, "frmStartUp");
        AddChild("frmConfig", true);
        auto* after = new QWidget;
        Load(after, "frmAbout");
        QStringList unloaded;
        for (QWidget* loaded : LoadedWindows()) {
            // The name is copied now, because destroyed is sent when the widget is already being
            // torn down and can no longer be asked for it.
            const QString name = LoadedName(loaded);
            connect(loaded, &QObject::destroyed, this, [&unloaded, name] { unloaded << name; });
        }
        QVERIFY(window->close());
        // Closing empties the list at once, but the order of destruction is compared only after
        // DestroyUnloadedWindows has run.
        QVERIFY(LoadedWindowNames().isEmpty());
        DestroyUnloadedWindows();
        QCOMPARE(unloaded, QStringList({"frmConfig", "frmAbout", "frmStartUp", "mdiMain"}));
        QVERIFY(window.isNull());
    }

    void exitClosesAsTheCloseBox() {
        AddChild("frmConfig", false);
        window->mnu_Exit->trigger();
        QVERIFY(window->isVisible());
        // Clears away the frame and its refusing child, so the second half starts with a frame
        // that nothing holds open.
        UnloadAllWindows();

        window = new mdiMain;
        window->show();
        window->mnu_Exit->trigger();
        QVERIFY(LoadedWindowNames().isEmpty());
    }
};

QTEST_MAIN(TestMdiMain)
#include "test_mdiMain.moc"
