#include "config_windows.h"
#include "editor/frmAddWinsock.h"
#include "platform/gui/twips.h"
#include "scripted_chooser.h"

#include <QAccessible>
#include <QApplication>
#include <QtTest>

using namespace editor;
using namespace manager;
using namespace platform;
using namespace platform::gui;

Q_DECLARE_METATYPE(editor::ConfigLayout)

namespace {

ConfigLayout Shifted(int listWidth, int listHeight, int markerLeft, int nameWidth,
                     int buttonsLeft) {
    ConfigLayout expected = DesignLayout();
    expected.lstWinsocks.setWidth(listWidth);
    expected.lstWinsocks.setHeight(listHeight);
    expected.lblDefault.moveLeft(markerLeft);
    expected.cmdDefault.moveLeft(markerLeft);
    expected.txtName.setWidth(nameWidth);
    for (QRect* button :
         {&expected.cmdAdd, &expected.cmdEdit, &expected.cmdRemove, &expected.cmdSwap})
        button->moveLeft(buttonsLeft);
    expected.cmdSave.moveLeft(buttonsLeft + 240);
    expected.cmdHelp.moveLeft(buttonsLeft + 240);
    return expected;
}

} // namespace

class TestFrmConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> w;

    // An open configuration of three applications with their stored copies.
    frmConfig* threeApps() {
        for (const char* id : {"001", "002", "003"})
            w->stored(id);
        core::ApplicationEntry beta = DeskFixture::Entry("Beta", "002");
        beta.wsock32Source = "C:\\APPS\\Beta\\WSOCK32.DLL";
        const std::string path = w->config("three.dat", {DeskFixture::Entry("Alpha", "001"), beta,
                                                         DeskFixture::Entry("Gamma", "003")});
        DeskFixture::run(QString::fromStdString(path));
        return DeskFixture::current();
    }
    static void select(frmConfig* window, int row) {
        window->lstWinsocks->setCurrentRow(row);
        QCOMPARE(window->ListIndex(), row);
    }
    static bool commandsEnabled(const frmConfig* window) {
        return window->cmdEdit->isEnabled() && window->cmdRemove->isEnabled() &&
               window->cmdSwap->isEnabled();
    }
    static bool commandsDisabled(const frmConfig* window) {
        return !window->cmdEdit->isEnabled() && !window->cmdRemove->isEnabled() &&
               !window->cmdSwap->isEnabled();
    }

    // Configuration windows opened one after the other, in a main window as large as a
    // 1024 x 768 screen leaves it.
    std::vector<QWidget*> newWindows(int count) {
        w->main->setWindowState(Qt::WindowNoState);
        w->main->setGeometry(0, 0, 1024, 740);
        std::vector<QWidget*> frames;
        for (int i = 0; i < count; ++i) {
            DeskFixture::run("NEW");
            frames.push_back(DeskFixture::current()->Outer());
        }
        return frames;
    }
    QRect area() const { return w->main->mdiArea->viewport()->rect(); }

  private slots:
    void initTestCase() { LoadAssets(); }
    void init() { w = std::make_unique<DeskFixture>(); }
    void cleanup() { w.reset(); }

    void layoutFigures_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<ConfigLayout>("expected");
        QTest::newRow("design, at the load height")
            << 5772 << 4524 << Shifted(3880, 3029, 4240, 4000, 4120);
        QTest::newRow("wider and taller") << 8772 << 6024 << Shifted(6880, 4529, 7240, 7000, 7120);
        QTest::newRow("narrower than the list can be: its width stays")
            << 1800 << 4524 << Shifted(3852, 3029, 268, 28, 4092);
        QTest::newRow("too narrow for the name box too")
            << 1700 << 4524 << Shifted(3852, 3029, 168, 3972, 4092);
        QTest::newRow("too short: the height only loses its trim")
            << 5772 << 1400 << Shifted(3880, 2903, 4240, 4000, 4120);
        QTest::newRow("just tall enough") << 5772 << 1495 << Shifted(3880, 0, 4240, 4000, 4120);
    }
    void layoutFigures() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(ConfigLayout, expected);
        QCOMPARE(ComputeConfigLayout(DesignLayout(), width, height), expected);
    }

    void aSkippedHeightStillTakesTheTrimFromTheLastOne() {
        const ConfigLayout tall = ComputeConfigLayout(DesignLayout(), 5772, 6000);
        QCOMPARE(tall.lstWinsocks.height(), 4505);
        QCOMPARE(ComputeConfigLayout(tall, 5772, 1000).lstWinsocks.height(), 4480);
    }

    void theWindowAsLoaded() {
        DeskFixture::run("NEW");
        frmConfig* window = DeskFixture::current();
        QCOMPARE(window->Outer()->width(), TwipsToPixels(frmConfig::kDesignWidth));
        QCOMPARE(window->Outer()->height(), TwipsToPixels(frmConfig::kLoadMinimumHeight));
        QCOMPARE(window->InLayout, 0);
        QCOMPARE(window->Controls,
                 ComputeConfigLayout(DesignLayout(), PixelsToTwips(window->Outer()->width()),
                                     PixelsToTwips(window->Outer()->height())));
        const struct {
            QWidget* control;
            const QRect& place;
            const char* name;
            QString text;
        } controls[] = {
            {window->Label1, window->Controls.Label1, "Label1", "&Configuration Name:"},
            {window->txtName, window->Controls.txtName, "txtName", ""},
            {window->cmdDefault, window->Controls.cmdDefault, "cmdDefault", "Set &Default"},
            {window->lblDefault, window->Controls.lblDefault, "lblDefault",
             "This is the default configuration."},
            {window->Label2, window->Controls.Label2, "Label2", "Re&gistered Applications:"},
            {window->lstWinsocks, window->Controls.lstWinsocks, "lstWinsocks", ""},
            {window->cmdAdd, window->Controls.cmdAdd, "cmdAdd", "&Add Winsock..."},
            {window->cmdEdit, window->Controls.cmdEdit, "cmdEdit", "&Edit Winsock..."},
            {window->cmdRemove, window->Controls.cmdRemove, "cmdRemove", "&Remove Winsock"},
            {window->cmdSwap, window->Controls.cmdSwap, "cmdSwap", "S&wap Now"},
            {window->cmdSave, window->Controls.cmdSave, "cmdSave", "&Save"},
            {window->cmdHelp, window->Controls.cmdHelp, "cmdHelp", "&Help"},
        };
        for (const auto& c : controls) {
            QCOMPARE(c.control->objectName(), QString(c.name));
            QCOMPARE(c.control->geometry(), TwipsToPixels(c.place));
            QCOMPARE(window->findChild<QWidget*>(c.name), c.control);
            QString text = c.control->property("text").toString();
            QCOMPARE(text, c.text);
        }
        QVERIFY(window->cmdAdd->isEnabled());
        QVERIFY(commandsDisabled(window));
        QVERIFY(window->cmdSave->isDefault());
        QVERIFY(window->cmdDefault->isVisibleTo(window));
        QVERIFY(!window->lblDefault->isVisibleTo(window));
        QCOMPARE(window->lblDefault->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    void resizingLaysOutAndMaySinkBelowTheLoadHeight() {
        DeskFixture::run("NEW");
        frmConfig* window = DeskFixture::current();
        window->SetOuterSize(7500, 3000);
        const int W = PixelsToTwips(window->Outer()->width());
        const int H = PixelsToTwips(window->Outer()->height());
        QCOMPARE(H, 3000);
        QCOMPARE(window->Controls, ComputeConfigLayout(DesignLayout(), W, H));
        QCOMPARE(window->lstWinsocks->geometry(), TwipsToPixels(window->Controls.lstWinsocks));
        QCOMPARE(window->cmdHelp->geometry(), TwipsToPixels(window->Controls.cmdHelp));
    }

    void aNarrowWindowKeepsTheListWidth() {
        DeskFixture::run("NEW");
        frmConfig* window = DeskFixture::current();
        const int before = window->Controls.lstWinsocks.width();
        window->SetOuterSize(1500, 4524);
        const int W = PixelsToTwips(window->Outer()->width());
        QVERIFY2(W < 1892, qPrintable(QString("outer width %1 twips").arg(W)));
        QCOMPARE(window->Controls.lstWinsocks.width(), before);
        QCOMPARE(window->Controls.cmdAdd.left(), 2 * 120 + before);
        QCOMPARE(window->cmdAdd->x(), TwipsToPixels(2 * 120 + before));
    }

    void minimisingChangesNothingAndRestoringLaysOut() {
        DeskFixture::run("NEW");
        frmConfig* window = DeskFixture::current();
        const ConfigLayout before = window->Controls;
        const QRect listBefore = window->lstWinsocks->geometry();
        window->Outer()->showMinimized();
        QVERIFY(window->Outer()->isMinimized());
        window->LayoutControls();
        QCOMPARE(window->Controls, before);
        QCOMPARE(window->lstWinsocks->geometry(), listBefore);
        window->Outer()->showNormal();
        window->SetOuterSize(6600, 5000);
        QCOMPARE(window->Controls,
                 ComputeConfigLayout(before, PixelsToTwips(window->Outer()->width()),
                                     PixelsToTwips(window->Outer()->height())));
    }

    void theLayoutDoesNotRunInsideItself() {
        DeskFixture::run("NEW");
        frmConfig* window = DeskFixture::current();
        const ConfigLayout before = window->Controls;
        window->InLayout = -1;
        window->SetOuterSize(8000, 6000);
        QCOMPARE(window->Controls, before);
        window->InLayout = 0;
        window->LayoutControls();
        QVERIFY(window->Controls != before);
    }

    void labelsNameTheirControls_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("Configuration Name") << "Label1"
                                            << "txtName" << int(Qt::Key_C) << "Configuration Name";
        QTest::newRow("Registered Applications")
            << "Label2"
            << "lstWinsocks" << int(Qt::Key_G) << "Registered Applications";
    }
    void labelsNameTheirControls() {
        QFETCH(QString, label);
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, name);
        DeskFixture::run("NEW");
        frmConfig* window = DeskFixture::current();
        auto* buddyLabel = window->findChild<QLabel*>(label);
        QWidget* target = window->findChild<QWidget*>(control);
        QCOMPARE(buddyLabel->buddy(), target);
        QApplication::setActiveWindow(w->main);
        window->cmdSave->setFocus();
        QTest::keyClick(window->cmdSave, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), target);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void everyButtonAndBoxHasAnAccessibleName() {
        DeskFixture::run("NEW");
        frmConfig* window = DeskFixture::current();
        const std::pair<QWidget*, QString> named[] = {
            {window->txtName, "Configuration Name"},
            {window->lstWinsocks, "Registered Applications"},
            {window->cmdDefault, "Set Default"},
            {window->cmdAdd, "Add Winsock..."},
            {window->cmdEdit, "Edit Winsock..."},
            {window->cmdRemove, "Remove Winsock"},
            {window->cmdSwap, "Swap Now"},
            {window->cmdSave, "Save"},
            {window->cmdHelp, "Help"}};
        for (const auto& [control, name] : named)
            QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), name);
    }

    void typingMarksChangedAndEnterSaves() {
        const std::string path = w->config("one.dat", {DeskFixture::Entry("Alpha", "001")});
        DeskFixture::run(QString::fromStdString(path));
        frmConfig* window = DeskFixture::current();
        QCOMPARE(DeskFixture::slot(1).Changed, 0);
        QTest::keyClicks(window->txtName, " More");
        QCOMPARE(DeskFixture::slot(1).Changed, -1);
        QTest::keyClick(window->txtName, Qt::Key_Return);
        QCOMPARE(DeskFixture::slot(1).Changed, 0);
        QCOMPARE(core::ReadConfigFile(path).name, std::string("Test More"));
        window->txtName->setText("Other");
        select(window, 0);
        QTest::keyClick(window->lstWinsocks, Qt::Key_Enter);
        QCOMPARE(core::ReadConfigFile(path).name, std::string("Other"));
    }

    void aClickInTheListSetsTheCommands() {
        frmConfig* window = threeApps();
        QVERIFY(commandsDisabled(window));
        const QRect second = window->lstWinsocks->visualItemRect(1);
        QTest::mouseClick(window->lstWinsocks->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(window->ListIndex(), 1);
        QVERIFY(commandsEnabled(window));
        window->lstWinsocks->clearSelection();
        QVERIFY(commandsDisabled(window));
    }

    void theSelectionTestDisablesWithNothingSelected() {
        frmConfig* window = threeApps();
        select(window, 0);
        window->lstWinsocks->clearSelection();
        window->cmdEdit->setEnabled(true);
        window->cmdRemove->setEnabled(true);
        window->cmdSwap->setEnabled(true);
        const QByteArray system = Sandbox::read(w->box.systemFolder() + "/Winsock.dll");
        window->cmdSwap->click();
        QVERIFY(commandsDisabled(window));
        window->cmdRemove->setEnabled(true);
        window->cmdRemove->click();
        QCOMPARE(window->lstWinsocks->count(), 3);
        QCOMPARE(DeskFixture::slot(1).Changed, 0);
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Winsock.dll"), system);
    }

    void removeFromTheMiddleShiftsTheLaterEntries() {
        frmConfig* window = threeApps();
        select(window, 1);
        window->cmdRemove->click();
        const ConfigSlot& slot = DeskFixture::slot(1);
        QCOMPARE(window->lstWinsocks->count(), 2);
        QCOMPARE(window->lstWinsocks->text(0), QString("Alpha"));
        QCOMPARE(window->lstWinsocks->text(1), QString("Gamma"));
        // Nothing stays past the list's end, where a number would seem named still.
        QCOMPARE(slot.StoreIds, std::vector<std::string>({"001", "003"}));
        QCOMPARE(slot.Commands[1], std::string("C:\\APPS\\Gamma.EXE"));
        QCOMPARE(slot.WinsockFiles[1], std::string("C:\\APPS\\Gamma\\WINSOCK.DLL"));
        QCOMPARE(slot.Wsock32Files[1], std::string());
        QCOMPARE(slot.Commands[0], std::string("C:\\APPS\\Alpha.EXE"));
        QCOMPARE(slot.Changed, -1);
        QCOMPARE(window->ListIndex(), -1);
        QVERIFY(commandsEnabled(window));
        // The stored copies stay until the save: the file on disk still names them.
        QVERIFY(w->hasStored("002"));
        DeskFixture::run("SAVE");
        QVERIFY(!w->hasStored("002"));
        QVERIFY(w->hasStored("001") && w->hasStored("003"));
        const core::ConfigReading saved = core::ReadConfigFile(slot.FileName);
        QCOMPARE(saved.entries.size(), size_t(2));
        QCOMPARE(saved.entries[1], DeskFixture::Entry("Gamma", "003"));
    }

    // The old file still names the removed entry: saved under another name, its copies stay,
    // and a later save of the new file leaves them too.
    void saveAsAfterARemoveKeepsTheCopiesTheOldFileNames() {
        frmConfig* window = threeApps();
        const std::string old = DeskFixture::slot(1).FileName;
        const QByteArray before = Sandbox::read(old);
        select(window, 1);
        window->cmdRemove->click();
        const std::string renamed = w->box.file("renamed.dat");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(renamed)});
        DeskFixture::run("SAVEAS");
        QCOMPARE(DeskFixture::slot(1).FileName, renamed);
        QCOMPARE(core::ReadConfigFile(renamed).entries.size(), size_t(2));
        QCOMPARE(Sandbox::read(old), before);
        DeskFixture::run("SAVE");
        QCOMPARE(Sandbox::read(w->box.storeFolder() + "/Winsock.002"), "winsock 002");
        QCOMPARE(Sandbox::read(w->box.storeFolder() + "/Wsock32.002"), "wsock32 002");
    }

    // Two entries of one file share a number; removing one must not take the other's copies.
    void aSaveKeepsTheCopiesItsFileStillNames() {
        w->stored("002");
        const std::string path = w->config("twice.dat", {DeskFixture::Entry("Beta", "002"),
                                                         DeskFixture::Entry("Beta too", "002")});
        DeskFixture::run(QString::fromStdString(path));
        frmConfig* window = DeskFixture::current();
        select(window, 0);
        window->cmdRemove->click();
        DeskFixture::run("SAVE");
        QCOMPARE(core::ReadConfigFile(path).entries,
                 std::vector<core::ApplicationEntry>({DeskFixture::Entry("Beta too", "002")}));
        QCOMPARE(Sandbox::read(w->box.storeFolder() + "/Winsock.002"), "winsock 002");
    }

    void aClickInAnotherWindowMakesItCurrentFirst() {
        frmConfig* three = threeApps();
        DeskFixture::run(
            QString::fromStdString(w->config("one.dat", {DeskFixture::Entry("Only", "009")})));
        frmConfig* one = DeskFixture::current();
        QVERIFY(one != three);
        QCOMPARE(CurrentSlot, 2);
        QApplication::setActiveWindow(w->main);
        const QRect first = three->lstWinsocks->visualItemRect(0);
        QTest::mouseClick(three->lstWinsocks->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(CurrentSlot, 1);
        QTest::mouseClick(three->cmdRemove, Qt::LeftButton);
        QCOMPARE(three->lstWinsocks->count(), 2);
        QCOMPARE(DeskFixture::slot(1).StoreIds[0], std::string("002"));
        QCOMPARE(DeskFixture::slot(2).StoreIds, std::vector<std::string>({"009"}));
    }

    void removeThenCloseWithoutSavingDeletesNothing() {
        frmConfig* window = threeApps();
        const std::string path = DeskFixture::slot(1).FileName;
        const QByteArray before = Sandbox::read(path);
        select(window, 0);
        window->cmdRemove->click();
        ScriptedMsgBox person({vbNo});
        QVERIFY(DeskFixture::close(window));
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Save Changes"));
        QCOMPARE(Sandbox::read(path), before);
        QVERIFY(w->hasStored("001"));
    }

    void removingTheOnlyEntryLeavesTheCommandsEnabled() {
        w->stored("005");
        const std::string path = w->config("one.dat", {DeskFixture::Entry("Only", "005")});
        DeskFixture::run(QString::fromStdString(path));
        frmConfig* window = DeskFixture::current();
        select(window, 0);
        window->cmdRemove->click();
        QCOMPARE(window->lstWinsocks->count(), 0);
        QVERIFY(commandsEnabled(window));
        window->cmdSwap->click();
        QVERIFY(commandsDisabled(window));
    }

    void swapNowCopiesTheSelectedEntry() {
        frmConfig* window = threeApps();
        select(window, 2);
        window->cmdSwap->click();
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Winsock.dll"), QByteArray("winsock 003"));
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Wsock32.dll"), QByteArray("wsock32 003"));
        QCOMPARE(MousePointer(), int(vbDefault));
    }

    void setDefaultOnAnUntitledConfiguration_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("set");
        QTest::newRow("No") << int(vbNo) << false << false;
        QTest::newRow("Cancel") << int(vbCancel) << false << false;
        QTest::newRow("Yes, then the save dialog cancelled") << int(vbYes) << false << false;
        QTest::newRow("Yes, then a file") << int(vbYes) << true << true;
    }
    void setDefaultOnAnUntitledConfiguration() {
        QFETCH(int, answer);
        QFETCH(bool, choose);
        QFETCH(bool, set);
        DeskFixture::run("NEW");
        frmConfig* window = DeskFixture::current();
        const std::string path = w->box.file("saved.dat");
        ScriptedMsgBox person({answer});
        ScriptedFileChooser chooser(
            {choose ? ScriptedFileChooser::Choose(path) : ScriptedFileChooser::Cancel()});
        window->cmdDefault->click();
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Save Configuration"));
        QCOMPARE(person.shown[0].style, 35);
        QCOMPARE(person.shown[0].text,
                 std::string("You must save this comfiguration before you set it as "
                             "default.\r\n\r\nWould you like to save it now?"));
        QCOMPARE(chooser.shown.size(), size_t(answer == vbYes ? 1 : 0));
        QCOMPARE(DeskFixture::defaultSetting(), set ? path : std::string("(missing)"));
        QCOMPARE(window->lblDefault->isVisibleTo(window), set);
        QCOMPARE(window->cmdDefault->isVisibleTo(window), !set);
        QCOMPARE(platform::FileExists(path), set);
        QCOMPARE(MousePointer(), int(vbDefault));
    }

    void setDefaultWithTwoWindows() {
        const std::string first = w->config("first.dat", {DeskFixture::Entry("Alpha", "001")});
        const std::string second = w->config("second.dat", {DeskFixture::Entry("Beta", "002")});
        DeskFixture::setDefault(first);
        DeskFixture::run(QString::fromStdString(first));
        frmConfig* firstWindow = DeskFixture::current();
        DeskFixture::run(QString::fromStdString(second));
        frmConfig* secondWindow = DeskFixture::current();
        QVERIFY(firstWindow->lblDefault->isVisibleTo(firstWindow));
        // A titled configuration with unsaved changes is set at once, without a question.
        secondWindow->txtName->setText("changed");
        ScriptedMsgBox person;
        secondWindow->cmdDefault->click();
        QVERIFY(person.shown.empty());
        QCOMPARE(DeskFixture::defaultSetting(), second);
        QCOMPARE(core::ReadConfigFile(second).name, std::string("Test"));
        QVERIFY(firstWindow->cmdDefault->isVisibleTo(firstWindow));
        QVERIFY(!firstWindow->lblDefault->isVisibleTo(firstWindow));
        QVERIFY(secondWindow->lblDefault->isVisibleTo(secondWindow));
        QVERIFY(!secondWindow->cmdDefault->isVisibleTo(secondWindow));
    }

    void setDefaultThatCannotBeRecordedTells() {
        // A line break cannot stand in the settings file, though a file name may hold one.
        const std::string path = w->config("line\nbreak.dat", {DeskFixture::Entry("Alpha", "001")});
        DeskFixture::setDefault("before");
        DeskFixture::run(QString::fromStdString(path));
        frmConfig* window = DeskFixture::current();
        ScriptedMsgBox person;
        window->cmdDefault->click();
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Set Default"));
        QVERIFY(QString::fromStdString(person.shown[0].text).contains("Error 75"));
        QCOMPARE(DeskFixture::defaultSetting(), std::string("before"));
        QVERIFY(window->cmdDefault->isVisibleTo(window));
        QVERIFY(!window->lblDefault->isVisibleTo(window));
    }

    void helpOpensTopicFive() {
        std::vector<HelpCall> calls;
        CommonDialog::SetHelpViewer([&calls](const HelpCall& call) { calls.push_back(call); });
        DeskFixture::run("NEW");
        DeskFixture::current()->cmdHelp->click();
        CommonDialog::SetHelpViewer({});
        QCOMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[0].command, int(HELP_FORCEFILE));
        QCOMPARE(calls[1].command, int(HELP_CONTEXT));
        QCOMPARE(calls[1].context, 5);
    }

    void addAndEditOpenTheOneApplicationDialog() {
        frmConfig* window = threeApps();
        select(window, 2);
        window->cmdAdd->click();
        auto* dialog = FindLoaded<frmAddWinsock>("frmAddWinsock");
        QVERIFY(dialog);
        QCOMPARE(Tag(*dialog), "ADD");
        window->cmdEdit->click();
        QCOMPARE(FindLoaded<frmAddWinsock>("frmAddWinsock"), dialog);
        QCOMPARE(LoadedWindowNames().count("frmAddWinsock"), 1);
        QCOMPARE(Tag(*dialog), "003");
        QCOMPARE(dialog->txtName->text(), "Gamma");
        QCOMPARE(MousePointer(), int(vbDefault));
    }

    void cascadedWindowsKeepTheirSize() {
        const std::vector<QWidget*> frames = newWindows(2);
        const QSize loaded = frames[0]->size();
        w->main->mnu_Win(1)->trigger();
        QCOMPARE(frames[0]->size(), loaded);
        QCOMPARE(frames[1]->size(), loaded);
        QCOMPARE(frames[0]->pos(), QPoint(0, 0));
        const int step = frames[1]->pos().x();
        QVERIFY(step > 0);
        QCOMPARE(frames[1]->pos(), QPoint(step, step));
        for (QWidget* frame : frames)
            QVERIFY(area().contains(frame->geometry()));
    }

    // One window above the other, each as wide as the area, the active one at the top.
    void tiledWindowsStandOneAboveTheOther() {
        const std::vector<QWidget*> frames = newWindows(2);
        w->main->mnu_Win(2)->trigger();
        QWidget* top = frames[1];
        QWidget* below = frames[0];
        QCOMPARE(top->geometry(), QRect(0, 0, area().width(), area().height() / 2));
        QCOMPARE(below->geometry(), QRect(0, area().height() / 2, area().width(),
                                          area().height() - area().height() / 2));
        QVERIFY(top->width() > top->height());
    }

    // The area is narrower than three windows side by side.
    void everyNewWindowIsSeenWhole() {
        QVERIFY(area().width() < 3 * TwipsToPixels(frmConfig::kDesignWidth));
        for (QWidget* frame : newWindows(4))
            QVERIFY2(area().contains(frame->geometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                        .arg(frame->x())
                                                                        .arg(frame->y())
                                                                        .arg(frame->width())
                                                                        .arg(frame->height())));
    }
};

QTEST_MAIN(TestFrmConfig)
#include "test_frmConfig.moc"
