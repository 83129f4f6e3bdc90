/*
 * Opens the About window through the main window's menu action and checks its texts, layout and
 * placement, and how clicks and keys switch it between the version, revision and maker views. A
 * typical test opens the window, acts on it through simulated input, and reads the resulting view
 * back as one word. The fixture also records the mouse pointer shapes set during a test, so that
 * the hourglass around slow steps can be checked. Closing a window unloads it first and destroys
 * it later, so tests of closing flush the unloaded windows before they look.
 */
#include "manager/assets.h"
#include "manager/config_table.h"
#include "manager/file_dialogs.h"
#include "manager/frmAbout.h"
#include "manager/mdiMain.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/twips.h"
#include "platform/gui/windows_look.h"
#include "platform/pointer.h"
#include "sandbox.h"
#include "windows_fixture.h"

#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include <map>
#include <memory>

using namespace manager;
using namespace platform::gui;

namespace {

// Keeps a window open whatever its close question is asked.
class RefuseClose : public QObject {
  protected:
    // Both steps are needed: QWidget::close() reports failure because the event is ignored, and
    // returning true keeps the event from reaching the window, which might accept it again. Other
    // events pass through.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

// The match is exact. Smoothed edges of letters are blended with the background, but a pixel
// wholly inside a stroke has the pure colour, and one such pixel is enough.
bool ColourIn(const QImage& image, const QColor& colour) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

class TestFrmAbout : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    // Turns null when the window is destroyed; one test unloads the main window midway and puts a
    // new one here.
    QPointer<mdiMain> main;
    // The pointer shapes in the order they were set. Tests clear it to leave out what happened up
    // to then.
    std::vector<int> pointer;

    // The window is looked up by name after the action has run, so this returns the one already
    // open if the action did not load another.
    frmAbout* Open() {
        main->mnu_About->trigger();
        return FindLoaded<frmAbout>("frmAbout");
    }

    // Which of the three states the white box is in, or what is wrongly mixed.
    static QString View(const frmAbout& about) {
        // These controls are shared by the version and revision views and are hidden in the maker
        // view.
        const std::vector<QWidget*> normal = {
            about.lblCopyRight,  about.linRule1, about.lblSupport, about.lblHomePage,
            about.lblWebAddress, about.linRule2, about.lblReport,  about.lblEMail};
        QStringList shown;
        // isHidden() reads the control's own state. isVisible() would also be false when a parent
        // is not shown, and would mix up the two cases.
        for (QWidget* control : normal)
            if (!control->isHidden())
                shown << control->objectName();
        const bool version = !about.lblVersion->isHidden();
        const bool revision = !about.lblRevision->isHidden();
        const bool maker = !about.lblFennick->isHidden();
        // The version and revision labels lie on the same spot, so exactly one of them may be
        // shown, along with the complete set of shared controls.
        if (shown.size() == int(normal.size()) && !maker && version != revision)
            return version ? "version" : "revision";
        if (shown.isEmpty() && maker && !version && !revision)
            return "maker";
        // Names each control that is shown, so a failed comparison tells what went wrong. If a
        // switch left both labels on, the text would list the shared controls followed by
        // lblVersion and lblRevision.
        return QString("mixed: %1%2%3%4")
            .arg(shown.join(' '), version ? " lblVersion" : "", revision ? " lblRevision" : "",
                 maker ? " lblFennick" : "");
    }

    // Everything a click may change: which controls are hidden, and the maker's text.
    static std::map<QString, bool> Snapshot(const frmAbout& about) {
        // Keyed by object name, so that snapshots of two different windows can be compared.
        std::map<QString, bool> hidden;
        for (QWidget* control : about.findChildren<QWidget*>())
            hidden[control->objectName()] = control->isHidden();
        // The text goes into the key, not the value, so two windows whose texts differ get unequal
        // maps.
        hidden["maker's text: " + about.lblFennick->text()] = true;
        return hidden;
    }

    // With no position given, QTest clicks the middle of the control.
    static void Click(frmAbout& about, const QString& control) {
        QTest::mouseClick(about.findChild<QWidget*>(control), Qt::LeftButton);
    }

    // Sends the key where the platform would: to the control that has the focus.
    static void Press(frmAbout& about, const QString& focus, int key, Qt::KeyboardModifiers mods) {
        // A focus other than "OK" stands for the window itself, which has to handle the keys when
        // no control in it has the focus.
        QWidget* target = focus == "OK" ? static_cast<QWidget*>(about.cmdOK) : &about;
        target->setFocus();
        // focusWidget() gives the widget chosen within this window even when the window is not the
        // active one, so the check does not depend on the desktop. A failure returns from this
        // helper only, but still marks the test as failed.
        QCOMPARE(about.focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key), mods);
    }

  private slots:
    // Loaded once for the whole run, unlike the sandbox and windows, which are renewed for each
    // test.
    void initTestCase() { LoadAssets(); }
    void init() {
        sandbox = std::make_unique<Sandbox>();
        PrepareConfigTable();
        // Set before the handler is installed, so this reset is not recorded as the first shape.
        platform::SetMousePointer(platform::vbDefault);
        pointer.clear();
        // Installed before the main window is made, so shapes set while that is built would be
        // recorded too. The test of the first opening expects none of them.
        platform::SetMousePointerHandler([this](int shape) { pointer.push_back(shape); });
        main = new mdiMain;
        main->show();
    }
    void cleanup() {
        UnloadAllWindows();
        // The handler refers to this object's list, and it goes after the windows are unloaded, so
        // shapes set during unloading still have somewhere to go.
        platform::SetMousePointerHandler({});
        sandbox.reset();
    }

    // The minor number is written as it is, while the revision is padded to three digits with
    // zeros. Three is a minimum: 1000 keeps its four digits.
    void texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("this version") << VersionText(1, 1) << "Version 1.1";
        QTest::newRow("two-digit minor") << VersionText(2, 10) << "Version 2.10";
        QTest::newRow("this revision") << RevisionText(1) << "Revision 001";
        QTest::newRow("two digits") << RevisionText(42) << "Revision 042";
        QTest::newRow("three digits") << RevisionText(999) << "Revision 999";
        QTest::newRow("four digits") << RevisionText(1000) << "Revision 1000";
    }
    void texts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void opensWithTheProjectsVersion() {
        frmAbout* about = Open();
        QVERIFY(about);
        QCOMPARE(View(*about), QString("version"));
        QCOMPARE(about->lblVersion->text(), QString("Version 1.1"));
        // The revision text is filled in from the start, although its label is hidden in this
        // view.
        QCOMPARE(about->lblRevision->text(), QString("Revision 001"));
        QCOMPARE(about->windowTitle(), QString("About Quillet"));
        QCOMPARE(about->lblFennick->text(), MakerText());
        // The exact list shows that opening sets the hourglass once and puts the default back.
        QCOMPARE(pointer, std::vector<int>({platform::vbHourglass, platform::vbDefault}));
    }

    void contactLinesAndTheMakersText() {
        frmAbout* about = Open();
        const QString address = kSupportAddress;
        QCOMPARE(about->lblSupport->text(), "For Technical Support E-Mail:  " + address);
        QCOMPARE(about->lblHomePage->text(), QString("Vist the Fennick Home Page at:"));
        QCOMPARE(about->lblReport->text(), QString("Report all bugs to:"));
        QCOMPARE(about->lblEMail->text(), address);
        QVERIFY(about->lblCopyRight->text().startsWith("Copyright"));
        QVERIFY(about->lblWebAddress->text().startsWith("http://"));

        const QStringList parts = MakerText().split("\r\n");
        // The text begins with a line break, so the first of the five parts is empty and the
        // wording starts at index 1.
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[0], QString());
        QVERIFY(parts[1].contains("MS-DOS") && parts[1].contains("Windows 95"));
        QVERIFY(parts[1].contains(address));
        QCOMPARE(parts[2], about->lblWebAddress->text());
        QVERIFY(parts[3].contains(address));
        QCOMPARE(parts[4], QString("Thank You."));
        // The split above was on "\r\n", so two bare line feeds in a row would have stayed
        // unnoticed inside a part.
        QVERIFY(!MakerText().contains('\n' + QString('\n')));
        QVERIFY(about->lblFennick->wordWrap());
    }

    void sizeAndBorder() {
        frmAbout* about = Open();
        QCOMPARE(about->size(), QSize(281, 342));
        QMdiSubWindow* frame = about->Frame();
        QCOMPARE(frame->mdiArea(), main->mdiArea);
        // Equal minimum and maximum sizes are what keep the person from resizing the frame.
        QCOMPARE(frame->minimumSize(), frame->maximumSize());
        // The size checked first is that of the content; the frame has to add its border and
        // caption on both axes.
        QVERIFY(frame->width() > about->width() && frame->height() > about->height());
        const Qt::WindowFlags flags = frame->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(about->cmdOK->isDefault());
        QCOMPARE(about->cmdOK->text(), QString("&OK"));
    }

    // The design's client area holds every control whole, the OK button too.
    void everyControlLiesWithinItsContainer() {
        frmAbout* about = Open();
        // The search goes through nested controls too, and each is measured against its direct
        // parent, because geometry() is in that parent's coordinates.
        for (QWidget* control : about->findChildren<QWidget*>()) {
            const QWidget* container = control->parentWidget();
            QVERIFY2(container->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
        }
    }

    // In the period's dialog font every line fits its label, and the maker's text its box.
    void textsFitTheirLabels() {
        frmAbout* about = Open();
        for (QLabel* label : about->findChildren<QLabel*>()) {
            // A wrapping label is allowed several lines, so its height at the given width is what
            // counts. The others have one line, so their text width does.
            if (label->wordWrap())
                QVERIFY(label->heightForWidth(label->width()) <= label->height());
            else
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->objectName()));
        }
    }

    void designPlaces_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twips");
        // Left, top, width and height in twips, 15 to a pixel, counted from the inside of the
        // control's container. lblVersion and lblRevision have the same rectangle, and lblFennick
        // covers them and the lines below, which is why the views must not overlap.
        QTest::newRow("frmFennick") << "frmFennick" << QRect(480, 0, 3252, 1572);
        QTest::newRow("picFennick") << "picFennick" << QRect(360, 240, 1092, 492);
        QTest::newRow("lblLogo") << "lblLogo" << QRect(1560, 120, 1332, 612);
        QTest::newRow("Presents") << "lblPresents" << QRect(1080, 720, 972, 252);
        QTest::newRow("Quillet") << "lblProduct" << QRect(120, 1008, 3012, 432);
        QTest::newRow("Picture3") << "Picture3" << QRect(120, 1680, 3972, 2892);
        QTest::newRow("lblVersion") << "lblVersion" << QRect(120, 120, 3732, 252);
        QTest::newRow("lblRevision") << "lblRevision" << QRect(120, 120, 3732, 252);
        QTest::newRow("lblCopyRight") << "lblCopyRight" << QRect(120, 360, 3732, 252);
        QTest::newRow("support line") << "lblSupport" << QRect(120, 1320, 3732, 252);
        QTest::newRow("home page") << "lblHomePage" << QRect(120, 1560, 3732, 252);
        QTest::newRow("web address") << "lblWebAddress" << QRect(120, 1800, 3732, 252);
        QTest::newRow("report") << "lblReport" << QRect(120, 2160, 3732, 252);
        QTest::newRow("e-mail") << "lblEMail" << QRect(120, 2400, 3732, 252);
        QTest::newRow("lblFennick") << "lblFennick" << QRect(120, 120, 3732, 2652);
        QTest::newRow("cmdOK") << "cmdOK" << QRect(1440, 4680, 1332, 372);
    }
    void designPlaces() {
        QFETCH(QString, control);
        QFETCH(QRect, twips);
        frmAbout* about = Open();
        auto* found = about->findChild<QWidget*>(control);
        QVERIFY(found);
        // Qt counts a child's position from the container's outer corner, while the design counts
        // from inside its border, so the border is taken off before comparing.
        const QPoint client = found->parentWidget()->contentsRect().topLeft();
        QCOMPARE(found->geometry().translated(-client), TwipsToPixels(twips));
    }

    // A 2-pixel line in dark blue from 120 to 3840 twips across the white box.
    void rules_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("topTwips");
        QTest::newRow("rule 1") << "linRule1" << 1200;
        QTest::newRow("rule 2") << "linRule2" << 2040;
    }
    void rules() {
        QFETCH(QString, rule);
        QFETCH(int, topTwips);
        frmAbout* about = Open();
        auto* line = about->findChild<QWidget*>(rule);
        QVERIFY(line);
        const QPoint client = about->Picture3->contentsRect().topLeft();
        // The line is centred on its design height. For rule 1, 1200 twips are pixel 80, so the
        // two rows are 79 and 80. It starts at pixel 8 and ends at 3840 twips, pixel 256, which
        // makes it 248 wide.
        QCOMPARE(line->geometry().translated(-client),
                 QRect(8, TwipsToPixels(topTwips) - 1, TwipsToPixels(3840) - 8, 2));
        // The point (1, 1) lies in the second row, so a line drawn one pixel thick would fail.
        QCOMPARE(line->grab().toImage().pixelColor(1, 1), QColor(0, 0, 128));
    }

    void fontsAndColours() {
        frmAbout* about = Open();
        const struct {
            QLabel* label;
            double points;
            QColor colour;
        } titles[] = {{about->lblLogo, 28.2, QColor(0, 0, 255)},
                      {about->lblPresents, 10.2, QColor(0, 0, 255)},
                      {about->lblProduct, 18, QColor(255, 0, 0)}};
        for (const auto& title : titles) {
            QCOMPARE(title.label->font().family(), QString("Times New Roman"));
            QCOMPARE(title.label->font().pointSizeF(), title.points);
            // Looks at the drawn pixels and not the palette, so a colour that is set but not used
            // in drawing is caught.
            QVERIFY2(ColourIn(title.label->grab().toImage(), title.colour),
                     qPrintable(title.label->objectName()));
        }
        QCOMPARE(about->lblSupport->font(), DialogFont());
        QCOMPARE(about->lblProduct->text(), QString("Quillet"));
        QCOMPARE(about->lblPresents->text(), QString("Presents"));
        QCOMPARE(about->lblWebAddress->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        const QImage box = about->Picture3->grab().toImage();
        // Eight pixels above the bottom edge, below the last line of text in this view, so it
        // shows the box's own background.
        QCOMPARE(box.pixelColor(box.width() / 2, box.height() - 8), QColor(255, 255, 255));
        // The picture keeps its own size, which is the 1092 by 492 twips of its control: 72.8 by
        // 32.8 pixels, rounded to 73 by 33.
        QCOMPARE(about->picFennick->pixmap().size(), QSize(73, 33));
        QCOMPARE(about->picFennick->pixmap().toImage(), QPixmap(":/assets/fennick.png").toImage());
    }

    void placedUnderTheTopBar_data() {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("topBar");
        QTest::addColumn<QPointF>("place");
        // Centred across: (15360 - 4212) / 2 = 5574. Down it is (11520 - 5124) / 2 = 3198, less
        // one and a half bars of 585, which is 877.5, giving 2320.5. Fractions are kept at this
        // stage.
        QTest::newRow("1024 x 768, design bar")
            << QSizeF(15360, 11520) << QSizeF(4212, 5124) << 585.0 << QPointF(5574, 2320.5);
        QTest::newRow("800 x 600, odd sizes")
            << QSizeF(12000, 9000) << QSizeF(4335, 5535) << 441.0 << QPointF(3832.5, 1071);
        QTest::newRow("no top bar")
            << QSizeF(9600, 7200) << QSizeF(4200, 5100) << 0.0 << QPointF(2700, 1050);
    }
    void placedUnderTheTopBar() {
        QFETCH(QSizeF, screen);
        QFETCH(QSizeF, window);
        QFETCH(double, topBar);
        QFETCH(QPointF, place);
        QCOMPARE(PlaceAbout(screen, window, topBar), place);
    }

    // The whole window, frame and caption included, is centred on the screen, then raised by
    // one and a half top bars, inside the client area of a main window that fills the screen,
    // as a maximised one does.
    void windowIsPlacedFromTheScreenAndTheTopBar() {
        // The frame's place is counted from the area inside the main window, yet computed from the
        // screen size, so the main window is given the screen's geometry to match the case
        // described above.
        main->setGeometry(main->screen()->geometry());
        frmAbout* about = Open();
        const QSize screen = main->screen()->geometry().size();
        const QSize outer = about->Frame()->size();
        const double bar = main->Picture1->height();
        // With a bar of no height the raise would be zero, and the comparison below could not tell
        // whether it was applied.
        QVERIFY(bar > 0);
        QCOMPARE(about->Frame()->parentWidget(), main->mdiArea->viewport());
        // Dividing by 2.0 keeps a half pixel until the end, so there is one rounding, after the
        // bar has been taken off. Rounding the centre first could put the window a pixel off.
        QCOMPARE(about->Frame()->pos(),
                 QPoint(int(std::lround((screen.width() - outer.width()) / 2.0)),
                        int(std::lround((screen.height() - outer.height()) / 2.0 - 1.5 * bar))));
    }

    void keys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("afterOne");
        QTest::addColumn<QString>("afterTwo");
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        const int alt = Qt::AltModifier;
        // The two last columns are the views after one press and after a second. With R, any
        // combination that includes Ctrl switches and then switches back; R without Ctrl, and Ctrl
        // with another letter, change nothing.
        const struct {
            const char* name;
            int key;
            int modifiers;
            const char* afterOne;
            const char* afterTwo;
        } presses[] = {
            {"Ctrl+R", Qt::Key_R, ctrl, "revision", "version"},
            {"Ctrl+Shift+R", Qt::Key_R, ctrl | shift, "revision", "version"},
            {"Ctrl+Alt+R", Qt::Key_R, ctrl | alt, "revision", "version"},
            {"Ctrl+Shift+Alt+R", Qt::Key_R, ctrl | shift | alt, "revision", "version"},
            {"R", Qt::Key_R, 0, "version", "version"},
            {"Shift+R", Qt::Key_R, shift, "version", "version"},
            {"Alt+R", Qt::Key_R, alt, "version", "version"},
            {"Ctrl+T", Qt::Key_T, ctrl, "version", "version"},
        };
        // The 8 presses are tried at both focus places, giving 16 rows with names such as "Ctrl+R
        // at OK".
        for (const char* focus : {"OK", "window"})
            for (const auto& press : presses)
                QTest::addRow("%s at %s", press.name, focus)
                    << QString(focus) << press.key << press.modifiers << QString(press.afterOne)
                    << QString(press.afterTwo);
    }
    void keys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, afterOne);
        QFETCH(QString, afterTwo);
        frmAbout* about = Open();
        Press(*about, focus, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(View(*about), afterOne);
        Press(*about, focus, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(View(*about), afterTwo);
        // None of these keys may close the window, including those that OK, the default button,
        // receives.
        QVERIFY(IsLoaded(about));
    }

    void clickingTheShownLineSwitches() {
        frmAbout* about = Open();
        // Each label answers the click while it is the one shown, and gives way to the other in
        // the same place.
        Click(*about, "lblVersion");
        QCOMPARE(View(*about), QString("revision"));
        Click(*about, "lblRevision");
        QCOMPARE(View(*about), QString("version"));
    }

    void ctrlRDoesNothingInTheMakersView() {
        frmAbout* about = Open();
        Click(*about, "picFennick");
        QCOMPARE(View(*about), QString("maker"));
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                                 Qt::ControlModifier | Qt::ShiftModifier}) {
            Press(*about, "OK", Qt::Key_R, mods);
            // Checked after every press, since two switches in a row would cancel out and look
            // like none.
            QCOMPARE(View(*about), QString("maker"));
            Press(*about, "window", Qt::Key_R, mods);
            QCOMPARE(View(*about), QString("maker"));
        }
        // The key was ignored and not stored up: leaving the maker view gives the version view.
        Click(*about, "picFennick");
        QCOMPARE(View(*about), QString("version"));
    }

    void revisionThenTwoLogoClicks_data() {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("picture twice") << true << "picFennick"
                                       << "picFennick";
        QTest::newRow("label twice") << false << "lblLogo"
                                     << "lblLogo";
        QTest::newRow("picture, then label") << false << "picFennick"
                                             << "lblLogo";
        QTest::newRow("label, then picture") << true << "lblLogo"
                                             << "picFennick";
    }
    void revisionThenTwoLogoClicks() {
        QFETCH(bool, byKey);
        QFETCH(QString, first);
        QFETCH(QString, second);
        frmAbout* about = Open();
        if (byKey)
            Press(*about, "OK", Qt::Key_R, Qt::ControlModifier);
        else
            Click(*about, "lblVersion");
        QCOMPARE(View(*about), QString("revision"));
        // Drops the shapes from opening the window, so that the list compared at the end belongs
        // to the two logo clicks alone.
        pointer.clear();

        Click(*about, first);
        QCOMPARE(View(*about), QString("maker"));
        // The logo frame, the box and the OK button belong to no single view and stay throughout.
        for (QWidget* stays :
             {static_cast<QWidget*>(about->frmFennick), static_cast<QWidget*>(about->Picture3),
              static_cast<QWidget*>(about->cmdOK)})
            QVERIFY(!stays->isHidden());
        Click(*about, second);
        // The second click leads to the version view and not back to the revision view the test
        // came from, so the maker view does not remember what it replaced.
        QCOMPARE(View(*about), QString("version"));
        // Each logo click sets the hourglass and puts the default back, so two clicks give four
        // entries.
        QCOMPARE(pointer, std::vector<int>({platform::vbHourglass, platform::vbDefault,
                                            platform::vbHourglass, platform::vbDefault}));
    }

    void pictureAndLabelClicksAlike_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("version") << "version";
        QTest::newRow("revision") << "revision";
        QTest::newRow("maker") << "maker";
    }
    void pictureAndLabelClicksAlike() {
        QFETCH(QString, from);
        std::vector<std::map<QString, bool>> after;
        // Both logo controls are tried from the same starting view in a window of their own, and
        // the two results are then compared.
        for (const char* logo : {"picFennick", "lblLogo"}) {
            frmAbout* about = Open();
            if (from == "revision")
                Click(*about, "lblVersion");
            if (from == "maker")
                Click(*about, "picFennick");
            QCOMPARE(View(*about), from);
            Click(*about, logo);
            after.push_back(Snapshot(*about));
            // The whole main window is replaced, so the next pass cannot find the old About window
            // in its changed state. After the last pass this leaves a new main window for cleanup
            // to unload.
            UnloadAllWindows();
            main = new mdiMain;
            main->show();
        }
        QVERIFY(after[0] == after[1]);
    }

    void enterCloses_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::newRow("Return at OK") << "OK" << int(Qt::Key_Return);
        QTest::newRow("Enter at OK") << "OK" << int(Qt::Key_Enter);
        QTest::newRow("Return at the window") << "window" << int(Qt::Key_Return);
        QTest::newRow("Enter at the window") << "window" << int(Qt::Key_Enter);
    }
    void enterCloses() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        // A QPointer, because the test has to see the object itself disappear; a plain pointer
        // would keep its old value.
        QPointer<frmAbout> about = Open();
        Press(*about, focus, key, Qt::NoModifier);
        // Carries out the destruction that closing has put off. Without it the pointer would not
        // yet be null.
        DestroyUnloadedWindows();
        QVERIFY(about.isNull());
        QVERIFY(!LoadedWindowNames().contains("frmAbout"));
        QVERIFY(main->mdiArea->subWindowList().isEmpty());
    }

    void closingDiscardsTheState_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("OK") << false;
        QTest::newRow("close box") << true;
    }
    void closingDiscardsTheState() {
        QFETCH(bool, closeBox);
        QPointer<frmAbout> about = Open();
        Click(*about, "lblVersion");
        if (closeBox)
            QVERIFY(about->Frame()->close());
        else
            QTest::mouseClick(about->cmdOK, Qt::LeftButton);
        DestroyUnloadedWindows();
        QVERIFY(about.isNull());
        QVERIFY(main->mdiArea->subWindowList().isEmpty());

        // The revision view chosen before closing is gone, because this is a new window and not
        // the old one shown again.
        frmAbout* again = Open();
        QCOMPARE(View(*again), QString("version"));
    }

    void askingAgainShowsTheSameWindow() {
        frmAbout* about = Open();
        Click(*about, "lblVersion");
        // Takes the activation away, so that the check of the active window below proves that
        // asking again brings it back.
        main->mdiArea->setActiveSubWindow(nullptr);
        pointer.clear();

        QCOMPARE(Open(), about);
        QCOMPARE(View(*about), QString("revision"));
        // Nothing is loaded the second time, so the hourglass is not shown.
        QVERIFY(pointer.empty());
        QCOMPARE(LoadedWindowNames().count("frmAbout"), 1);
        QCOMPARE(main->mdiArea->subWindowList().size(), 1);
        QCOMPARE(main->mdiArea->activeSubWindow(), about->Frame());
        QVERIFY(about->isVisible());
    }

    // Asking every child whether it may close does not close the About window.
    void refusedMainCloseKeepsTheWindow() {
        QPointer<frmAbout> about = Open();
        auto* other = new QWidget;
        // A plain widget entered in the list of loaded windows under this name is enough here;
        // what matters is that it is a second child that can refuse to close.
        Load(other, "frmConfig");
        RefuseClose refuse;
        other->installEventFilter(&refuse);
        main->mdiArea->addSubWindow(other)->show();
        QVERIFY(!main->close());
        // If the refused close had already unloaded the About window, this call would destroy it
        // and the next check would fail.
        DestroyUnloadedWindows();
        QVERIFY(about && about->isVisible() && IsLoaded(about));

        // With the refusal lifted the same close succeeds and takes the About window with it,
        // which shows that the filter alone had held it back.
        other->removeEventFilter(&refuse);
        QVERIFY(main->close());
        DestroyUnloadedWindows();
        QVERIFY(about.isNull());
    }
};

QTEST_MAIN(TestFrmAbout)
#include "test_frmAbout.moc"
