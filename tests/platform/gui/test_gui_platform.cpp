/*
 * Checks the shared GUI layer piece by piece: the application's look, twips, the mouse pointer,
 * access keys, window loading, control arrays, the list box and the raised border. Most tests call
 * a function on fixed input from a _data table, while the list box and border tests show or grab
 * real widgets and look at rows or pixels. The look and the pointer belong to the whole
 * application, so tests that change them put them back, and cleanup unloads windows and removes
 * the pointer handler after every test.
 */
#include "platform/gui/access_keys.h"
#include "platform/gui/control_array.h"
#include "platform/gui/fixed_window.h"
#include "platform/gui/list_box.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/mouse_pointer.h"
#include "platform/gui/raised_border.h"
#include "platform/gui/system_colors.h"
#include "platform/gui/twips.h"
#include "platform/gui/windows_look.h"
#include "platform/pointer.h"
#include "windows_fixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>

using namespace platform::gui;

namespace {

// Reads the list row by row, so one comparison covers the count, the order and each text.
QStringList Texts(const ListBox& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.text(row);
    return texts;
}

// Paints nothing but the border, so each pixel comes from PaintRaisedBorder or the palette's
// background. The window flags are the caller's choice because they decide whether the rings are
// drawn.
class Bordered : public QWidget {
  public:
    explicit Bordered(Qt::WindowFlags flags) : QWidget(nullptr, flags) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintRaisedBorder(*this, painter);
    }
};

// Every system colour of the edge in its own colour, so a pixel tells which one was drawn.
QPalette EdgePalette() {
    QPalette palette;
    // Green, yellow and blue stand for the three system colours. The dark outer edge is expected
    // in black, which differs from all of them.
    palette.setColor(SystemColourRole(vbButtonFace), QColor(10, 200, 10));
    palette.setColor(SystemColourRole(vbTitleBarText), QColor(250, 250, 20));
    palette.setColor(SystemColourRole(vbInactiveTitleBar), QColor(20, 20, 250));
    return palette;
}

} // namespace

class TestGuiPlatform : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        UnloadAllWindows();
        // Takes out the handler that the pointer tests install, so it does not act in later ones.
        platform::SetMousePointerHandler({});
    }

    // The program's system colours are the Windows 95 standard ones, and its user-interface
    // font is an 8 point sans serif.
    void windowsLook_data() {
        // The column holds plain numbers, so roles looked up from a system colour and roles named
        // directly in QPalette can share one table.
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("button face") << int(SystemColourRole(vbButtonFace)) << QColor("#c0c0c0");
        QTest::newRow("workspace")
            << int(SystemColourRole(vbApplicationWorkspace)) << QColor("#808080");
        QTest::newRow("inactive title bar")
            << int(SystemColourRole(vbInactiveTitleBar)) << QColor("#808080");
        QTest::newRow("window") << int(SystemColourRole(vbWindowBackground)) << QColor("#ffffff");
        QTest::newRow("title-bar text")
            << int(SystemColourRole(vbTitleBarText)) << QColor("#ffffff");
        QTest::newRow("button highlight") << int(QPalette::Light) << QColor("#ffffff");
        QTest::newRow("button shadow") << int(QPalette::Dark) << QColor("#808080");
        QTest::newRow("dark shadow") << int(QPalette::Shadow) << QColor("#000000");
        QTest::newRow("dialog") << int(QPalette::Window) << QColor("#c0c0c0");
        QTest::newRow("active title bar and selection")
            << int(QPalette::Highlight) << QColor("#000080");
        QTest::newRow("text") << int(QPalette::WindowText) << QColor("#000000");
    }
    void windowsLook() {
        QFETCH(int, role);
        QFETCH(QColor, colour);
        // The look is set on the one application object all tests share, so the old one is kept
        // for the end. The style is kept by name because setStyle deletes the style object it
        // replaces.
        const QPalette palette = QApplication::palette();
        const QFont font = QApplication::font();
        const QString style = QApplication::style()->name();
        UseWindowsLook();
        QCOMPARE(QApplication::palette().color(QPalette::ColorRole(role)), colour);
        QCOMPARE(QApplication::font().pointSize(), 8);
        // QFontInfo tells the family really found on the machine, not the one asked for, so either
        // of the two names may turn up.
        const QString family = QFontInfo(QApplication::font()).family();
        QVERIFY2(family == "MS Sans Serif" || family == "Liberation Sans Narrow",
                 qPrintable(family));
        QPushButton button("OK");
        button.resize(75, 23);
        // A pixel near the right end of the button, clear of the caption and the edge. It shows
        // that the style paints the flat face colour and not a shade of its own.
        QCOMPARE(button.grab().toImage().pixelColor(70, 3), QColor("#c0c0c0"));
        // The style comes first, since changing it can reset the palette that is put back next.
        QApplication::setStyle(style);
        QApplication::setPalette(palette);
        QApplication::setFont(font);
    }

    void twipsRoundToWholePixels_data() {
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixels");
        // One pixel is 15 twips: 120 / 15 = 8 exactly, 52 / 15 = 3.47 goes down to 3, and 22.5 /
        // 15 = 1.5 goes up to 2. The design width gives 608.8, which cutting off would turn into
        // 608 instead of 609.
        QTest::newRow("exact") << 120.0 << 8;
        QTest::newRow("below half") << 52.0 << 3;
        QTest::newRow("half rounds up") << 22.5 << 2;
        QTest::newRow("design width") << 9132.0 << 609;
        QTest::newRow("negative") << -240.0 << -16;
    }
    void twipsRoundToWholePixels() {
        QFETCH(double, twips);
        QFETCH(int, pixels);
        QCOMPARE(TwipsToPixels(twips), pixels);
    }

    void pointerIsOneSettingNotAStack() {
        InstallMousePointerHandler();
        platform::SetMousePointer(platform::vbHourglass);
        // Qt keeps override cursors on a stack, where two pushes need two restores. Setting the
        // hourglass twice and the default once has to leave no override cursor.
        platform::SetMousePointer(platform::vbHourglass);
        QVERIFY(QApplication::overrideCursor());
        // The images are compared because the cursor is drawn from a pixmap and has no standard
        // shape to ask for.
        QCOMPARE(QApplication::overrideCursor()->pixmap().toImage(),
                 Hourglass().pixmap().toImage());
        platform::SetMousePointer(platform::vbDefault);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A message opened during work shows the default pointer and gives the hourglass back as it
    // closes; one opened with no work going on leaves the default pointer after it.
    void defaultPointerWhileWaiting_data() {
        QTest::addColumn<int>("before");
        QTest::newRow("during work") << int(platform::vbHourglass);
        QTest::newRow("with no work") << int(platform::vbDefault);
    }
    void defaultPointerWhileWaiting() {
        QFETCH(int, before);
        InstallMousePointerHandler();
        platform::SetMousePointer(before);
        {
            // Needs a name and a block of its own: the pointer is given back when the object goes
            // out of scope, and an unnamed one would end on the same line.
            const platform::DefaultPointerWhileWaiting answering;
            QCOMPARE(platform::MousePointer(), int(platform::vbDefault));
            QCOMPARE(QApplication::overrideCursor(), nullptr);
        }
        QCOMPARE(platform::MousePointer(), before);
        QCOMPARE(QApplication::overrideCursor() != nullptr, before == platform::vbHourglass);
        // In the hourglass row the override cursor is still set here. It is taken off while the
        // handler is installed, before cleanup removes it.
        platform::SetMousePointer(platform::vbDefault);
    }

    // The native scan code is the key's code in the keymap: 25 is W, 52 is Z and 29 is Y on the
    // us layout.
    void accessLetter_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("letter");
        QTest::newRow("a Latin letter is its own") << int(Qt::Key_W) << 25u << int(Qt::Key_W);
        // Code 29 is Y on the us layout, yet the key reports Z, and the key's own letter wins.
        QTest::newRow("its own on a layout that moves it")
            << int(Qt::Key_Z) << 29u << int(Qt::Key_Z);
        QTest::newRow("a digit") << int(Qt::Key_1) << 10u << int(Qt::Key_1);
        // The key has no Latin letter of its own, so its position decides: code 25 is W on the us
        // layout.
        QTest::newRow("a Cyrillic letter is the us one")
            << int(0x426) /* TSE */ << 25u << int(Qt::Key_W);
        // The us layout has a comma in this position, not a letter, so there is nothing to use as
        // an access key.
        QTest::newRow("a Cyrillic letter on the us comma")
            << int(0x411) /* BE */ << 59u << int(Qt::Key_unknown);
        QTest::newRow("no key code") << int(0x426) << 0u << int(Qt::Key_unknown);
        QTest::newRow("not a letter") << int(Qt::Key_F1) << 67u << int(Qt::Key_unknown);
    }
    void accessLetter() {
        QFETCH(int, key);
        QFETCH(quint32, scanCode);
        QFETCH(int, letter);
        // Built by hand because the native scan code has to be chosen, which QTest::keyClick does
        // not offer.
        const QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, scanCode, 0, 0);
        QCOMPARE(int(AccessLetter(press)), letter);
        // Alt is held in every row, so IsAltLetter has to agree exactly with whether a letter or
        // digit was found.
        QCOMPARE(IsAltLetter(press), letter != Qt::Key_unknown);
    }

    void windowsJoinAtLoadAndLeaveAtUnload() {
        auto* first = new QWidget;
        auto* second = new QWidget;
        Load(first, "frmFirst");
        Load(second, "frmSecond");
        QCOMPARE(LoadedWindowNames(), QStringList({"frmFirst", "frmSecond"}));

        // Turns null on destruction, which tells the two steps apart: the name leaves the list at
        // Unload, the object goes at DestroyUnloadedWindows.
        QPointer<QWidget> unloaded = first;
        Unload(first);
        QCOMPARE(LoadedWindowNames(), QStringList({"frmSecond"}));
        DestroyUnloadedWindows();
        QVERIFY(unloaded.isNull());

        // A loaded window that is deleted directly, without Unload, has to leave the list as well.
        delete second;
        QVERIFY(LoadedWindowNames().isEmpty());
    }

    void childUnloadTakesItsFrame() {
        QMdiArea area;
        auto* child = new QWidget;
        Load(child, "frmConfig");
        // addSubWindow wraps the child in a frame of its own. Unloading the child has to take that
        // frame along, or an empty one would stay in the area.
        QPointer<QMdiSubWindow> frame = area.addSubWindow(child);
        Unload(child);
        DestroyUnloadedWindows();
        QVERIFY(frame.isNull());
        QVERIFY(area.subWindowList().isEmpty());
    }

    void controlArrayIsIndexedAsNumbered() {
        int a = 0, b = 0;
        // The argument is the number of the first element. Two additions make the valid numbers 1
        // and 2, and each lookup gives back the stored address.
        ControlArray<int> items(1);
        items.Add(&a);
        items.Add(&b);
        QCOMPARE(items.LBound(), 1);
        QCOMPARE(items.UBound(), 2);
        QCOMPARE(items(2), &b);
        QVERIFY(!items.Contains(0));
        // Outside its bounds the array refuses in every build, never reading past its end.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, items(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, items(3));
        // An empty array has no element 1 either, although its lower bound is 1.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ControlArray<int>(1)(1));
    }

    // The list box keeps its texts in one block: each text comes back as it was given, through
    // additions, replacements longer and shorter, and removals at either end and between.
    void listBoxKeepsEachText() {
        ListBox list;
        for (const char* text : {"Mail", "Caf\u00e9", "", "\u65e5\u672c", "News, fast"})
            list.addItem(text);
        QCOMPARE(Texts(list), QStringList({"Mail", "Caf\u00e9", "", "\u65e5\u672c", "News, fast"}));
        // In UTF-8 this text grows from 5 to 13 bytes, the next shrinks from 6 to 1 and the last
        // fills an empty one. Each change moves the texts behind it in the block.
        list.setText(1, "Caf\u00e9 au lait");
        list.setText(3, "J");
        list.setText(2, "Web");
        QCOMPARE(Texts(list), QStringList({"Mail", "Caf\u00e9 au lait", "Web", "J", "News, fast"}));
        // Each removal renumbers the rows: without Mail, row 3 is "News, fast", and without that,
        // row 1 is "Web". The first, the last and a middle row are covered.
        list.removeItem(0);
        list.removeItem(3);
        list.removeItem(1);
        QCOMPARE(Texts(list), QStringList({"Caf\u00e9 au lait", "J"}));
        ListTexts texts;
        texts.append("One");
        texts.append("\u00dc");
        // Replaces the whole content; none of the earlier texts may remain.
        list.setItems(std::move(texts));
        QCOMPARE(Texts(list), QStringList({"One", "\u00dc"}));
        list.setItems({});
        QCOMPARE(list.count(), 0);
    }

    // A text that is not UTF-8 shows as Windows-1252 and comes back byte for byte.
    void listBoxGivesBackItsBytes() {
        ListBox list;
        // A lone E9 byte is not valid UTF-8 and is é in Windows-1252. The next item is the same
        // word in valid UTF-8, so both look alike and differ just in ansiText().
        list.addItem("Caf\xe9");
        list.addItem("Caf\xc3\xa9");
        QCOMPARE(list.text(0), QString("Caf\u00e9"));
        QCOMPARE(list.text(1), QString("Caf\u00e9"));
        QCOMPARE(list.ansiText(0), std::string("Caf\xe9"));
        QCOMPARE(list.ansiText(1), std::string("Caf\xc3\xa9"));
        // The literal is split because a hex escape takes in every hex digit after it; "\xdfe"
        // would be read as one number.
        list.setText(0, "Gr\xfc\xdf"
                        "e");
        QCOMPARE(list.text(0), QString("Gr\u00fc\u00dfe"));
        QCOMPARE(list.ansiText(0), std::string("Gr\xfc\xdf"
                                               "e"));
    }

    // Alpha, Beta and Gamma in a list shown on the screen.
    static bool ShowListOfThree(ListBox& list) {
        for (const char* text : {"Alpha", "Beta", "Gamma"})
            list.addItem(text);
        list.resize(200, 120);
        list.show();
        return QTest::qWaitForWindowExposed(&list);
    }

    // One row at a time is selected; a change of selection, by the program or a click, is told,
    // and a double-click names its row.
    void listBoxSelection() {
        ListBox list;
        QVERIFY(ShowListOfThree(list));
        QSignalSpy changes(&list, &ListBox::itemSelectionChanged);
        QSignalSpy doubleClicks(&list, &ListBox::itemDoubleClicked);
        QCOMPARE(list.selectedRow(), -1);
        list.setCurrentRow(2);
        QCOMPARE(list.selectedRow(), 2);
        QCOMPARE(changes.count(), 1);
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the list itself.
        const QPoint beta = list.visualItemRect(1).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, beta);
        QCOMPARE(list.selectedRow(), 1);
        QCOMPARE(changes.count(), 2);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, beta);
        QCOMPARE(doubleClicks.count(), 1);
        QCOMPARE(doubleClicks.first().first().toInt(), 1);
        // Row -1 clears the selection and brings back the state of a new list.
        list.setCurrentRow(-1);
        QCOMPARE(list.selectedRow(), -1);
    }

    // Each case starts from a focused list of three with the row selected (-1: none) and does one
    // thing a person does.
    void listBoxKeepsOneEntrySelected_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        QTest::newRow("Down from none") << -1 << "Down" << 0;
        QTest::newRow("Up from none") << -1 << "Up" << 0;
        QTest::newRow("Down from the first") << 0 << "Down" << 1;
        QTest::newRow("Up from the last") << 2 << "Up" << 1;
        // In many lists a Ctrl+click takes the selection away from a selected row. Here the row
        // stays selected, and the same holds for Ctrl+Space.
        QTest::newRow("ctrl+click on the selected") << 1 << "ctrl+click" << 1;
        QTest::newRow("ctrl+click on another") << 0 << "ctrl+click" << 1;
        QTest::newRow("ctrl+space on the selected") << 1 << "ctrl+space" << 1;
        QTest::newRow("click below the entries") << 1 << "click below" << 1;
    }
    void listBoxKeepsOneEntrySelected() {
        QFETCH(int, selected);
        QFETCH(QString, action);
        QFETCH(int, expected);
        ListBox list;
        QVERIFY(ShowListOfThree(list));
        list.setFocus();
        // For -1 no row is set at all, so the key press meets a list that has not had a selection.
        if (selected >= 0)
            list.setCurrentRow(selected);
        QWidget* viewport = list.viewport();
        if (action == "Down")
            QTest::keyClick(&list, Qt::Key_Down);
        else if (action == "Up")
            QTest::keyClick(&list, Qt::Key_Up);
        else if (action == "ctrl+click")
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier,
                              list.visualItemRect(1).center());
        else if (action == "ctrl+space")
            QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
        else
            QTest::mouseClick(viewport, Qt::LeftButton, {},
                              QPoint(10, list.visualItemRect(2).bottom() + 20));
        QCOMPARE(list.selectedRow(), expected);
    }

    void placeInside_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("inside stays") << QRect(10, 20, 100, 50) << QPoint(10, 20);
        // The area is 300 x 200. The window would end at 350 and 230, so it moves back to 300 -
        // 100 = 200 and 200 - 50 = 150.
        QTest::newRow("past the right and bottom") << QRect(250, 180, 100, 50) << QPoint(200, 150);
        QTest::newRow("above and left") << QRect(-30, -5, 100, 50) << QPoint(0, 0);
        // 300 - 400 is negative, so the left edge is held at 0 and the overhang falls on the
        // right. The other direction is worked out on its own and keeps 20.
        QTest::newRow("wider than the area") << QRect(40, 20, 400, 50) << QPoint(0, 20);
        QTest::newRow("taller than the area") << QRect(40, 90, 100, 300) << QPoint(40, 0);
    }
    void placeInside() {
        QFETCH(QRect, window);
        QFETCH(QPoint, place);
        QCOMPARE(PlaceInside(QSize(300, 200), window), place);
    }

    void raisedEdgeRings_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("colour");
        // Must match the size raisedEdgeRings gives the form, or the edge positions in the table
        // miss the rings.
        const int W = 60, H = 40;
        QTest::newRow("outer top-left corner") << QPoint(0, 0) << int(vbButtonFace);
        QTest::newRow("outer top edge") << QPoint(W / 2, 0) << int(vbButtonFace);
        QTest::newRow("outer left edge") << QPoint(0, H / 2) << int(vbButtonFace);
        // The bottom and right sides own the two shared corners. Colour 0 stands for black, which
        // the test handles apart from the system colours.
        QTest::newRow("outer top-right corner") << QPoint(W - 1, 0) << 0;
        QTest::newRow("outer bottom-left corner") << QPoint(0, H - 1) << 0;
        QTest::newRow("outer bottom edge") << QPoint(W / 2, H - 1) << 0;
        QTest::newRow("outer right edge") << QPoint(W - 1, H / 2) << 0;
        QTest::newRow("outer bottom-right corner") << QPoint(W - 1, H - 1) << 0;
        QTest::newRow("inner top-left corner") << QPoint(1, 1) << int(vbTitleBarText);
        QTest::newRow("inner top edge") << QPoint(W / 2, 1) << int(vbTitleBarText);
        QTest::newRow("inner left edge") << QPoint(1, H / 2) << int(vbTitleBarText);
        // The inner ring follows the same rule: the top-right and bottom-left corners take the
        // darker side.
        QTest::newRow("inner top-right corner") << QPoint(W - 2, 1) << int(vbInactiveTitleBar);
        QTest::newRow("inner bottom-left corner") << QPoint(1, H - 2) << int(vbInactiveTitleBar);
        QTest::newRow("inner bottom edge") << QPoint(W / 2, H - 2) << int(vbInactiveTitleBar);
        QTest::newRow("inner right edge") << QPoint(W - 2, H / 2) << int(vbInactiveTitleBar);
        QTest::newRow("inside the rings") << QPoint(2, 2) << int(vbButtonFace);
        QTest::newRow("middle") << QPoint(W / 2, H / 2) << int(vbButtonFace);
    }
    void raisedEdgeRings() {
        QFETCH(QPoint, pixel);
        QFETCH(int, colour);
        // The rings are drawn for a window without a system frame; the next test covers one that
        // has a frame.
        Bordered form(Qt::Window | Qt::FramelessWindowHint);
        form.setPalette(EdgePalette());
        form.resize(60, 40);
        const QImage painted = form.grab().toImage();
        const QColor expected = colour == 0
                                    ? QColor(Qt::black)
                                    : SystemColor(static_cast<SystemColour>(colour), EdgePalette());
        QCOMPARE(painted.pixel(pixel), expected.rgb());
    }

    void windowWithABorderOnlyTakesTheFace() {
        Bordered form(Qt::Window);
        form.setPalette(EdgePalette());
        form.resize(60, 40);
        const QImage painted = form.grab().toImage();
        const QColor face = SystemColor(vbButtonFace, EdgePalette());
        // The outer and inner ring positions at two opposite corners of the 60 x 40 form. With the
        // rings drawn, three of the four would have another colour.
        for (const QPoint& pixel : {QPoint(0, 0), QPoint(1, 1), QPoint(58, 38), QPoint(59, 39)})
            QCOMPARE(painted.pixel(pixel), face.rgb());
    }
};

// Creates the QApplication that the widgets, palette, fonts and cursors above need, then runs the
// private slots.
QTEST_MAIN(TestGuiPlatform)
#include "test_gui_platform.moc"
