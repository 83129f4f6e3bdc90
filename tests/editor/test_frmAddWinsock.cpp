// The application dialog: adding and editing applications in a configuration window, their
// stored copies, the shortcut offered first, and what happens when the context changes.

#include "application_dialog.h"
#include "config_windows.h"
#include "core/winsock_store.h"
#include "editor/frmAddWinsock.h"
#include "platform/gui/loaded_windows.h"
#include "platform/shell_link.h"
#include "scripted_chooser.h"
#include "shortcut_person.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QtTest>

using namespace editor;
using namespace manager;
using namespace platform;
using namespace platform::gui;

namespace {

// findChildren searches the whole tree below the window, so calling this with the main window
// covers the buttons of the configuration windows and of the dialog alike. A window without
// buttons counts as having none down.
bool NoButtonDown(const QWidget& window) {
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isDown())
            return false;
    return true;
}

// "Grüße" as the Windows 95 program wrote it, in Windows-1252.
constexpr char kGruesse[] = {'G', 'r', '\xfc', '\xdf', 'e', '\0'};

} // namespace

// Qt Test calls the private slots in order, and a slot with a _data twin runs once for each row of
// its table. The usual path is to open a configuration, open the dialog with add or edit, change
// its boxes, save, and then compare three places: the configuration's list, its ConfigSlot and the
// files in the store folder. Scripted message boxes, file choosers and shortcut persons are
// created before the action that would show the real thing, and afterwards tell what was shown.
class TestFrmAddWinsock : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> w;

    // Asks about presence alone, for the checks that a copy was not made and has no bytes to
    // compare. Where the contents matter the tests use storedCopy.
    bool isStored(const std::string& name) const {
        return FileExists(w->box.storeFolder() + "/" + name);
    }

    // A new untitled configuration, current.
    static frmConfig* newConfig() {
        // Goes through the same run entry point that opens configuration files by path and carries
        // out SAVE. The window it opens is the current one afterwards, which is how it is picked
        // up here.
        DeskFixture::run("NEW");
        return DeskFixture::current();
    }
    // An open configuration whose second entry has a wsock32 file, with both stored.
    frmConfig* twoApps() {
        // Alpha has an empty wsock32 path and Beta has one, so a test can choose between the two
        // cases by row. The ids 001 and 002 are also the extensions of the store files written
        // below.
        core::ApplicationEntry alpha{"Alpha", "alpha.exe", w->source("a/winsock.dll", "ws A"),
                                     "001", ""};
        core::ApplicationEntry beta{"Beta", "beta.exe", w->source("b/winsock.dll", "ws B"), "002",
                                    w->source("b/wsock32.dll", "w32 B")};
        // The stored bytes differ on purpose from the sources: "old ws B" here against "ws B" in
        // the source folder. That difference lets a test tell a copy made again by a save from one
        // that was left as it was.
        Sandbox::write(w->box.storeFolder() + "/Winsock.001", "old ws A");
        Sandbox::write(w->box.storeFolder() + "/Winsock.002", "old ws B");
        Sandbox::write(w->box.storeFolder() + "/Wsock32.002", "old w32 B");
        DeskFixture::run(QString::fromStdString(w->config("two.dat", {alpha, beta})));
        frmConfig* window = DeskFixture::current();
        window->Form_Activate();
        return window;
    }

    // Presses the real button with the given window made current first, then returns whichever
    // dialog is open. If one was open already it is the same object with its text kept, now set to
    // add to this window; several tests depend on that.
    static frmAddWinsock* add(frmConfig* window) {
        window->Form_Activate();
        QTest::mouseClick(window->cmdAdd, Qt::LeftButton);
        return dialog();
    }
    // Replaces the text of all four boxes. Leaving out the last argument empties the wsock32 box
    // instead of keeping what an edit loaded there. Paths pass through a QString as UTF-8, so a
    // file name in other bytes has to reach the dialog by another way, as through Browse.
    static void fill(frmAddWinsock* d, const QString& name, const QString& command,
                     const std::string& winsock, const std::string& wsock32 = {}) {
        d->txtName->setText(name);
        d->txtCommand->setText(command);
        d->txtWinsock->setText(QString::fromStdString(winsock));
        d->txtWsock32->setText(QString::fromStdString(wsock32));
    }
    // Names come back in row order and with repeats kept, so one comparison also checks the
    // position of a renamed entry and the second "Beta" of an application added twice.
    static QStringList items(const frmConfig* window) {
        QStringList names;
        for (int i = 0; i < window->lstWinsocks->count(); ++i)
            names << window->lstWinsocks->text(i);
        return names;
    }

  private slots:
    void initTestCase() { LoadAssets(); }
    void init() { w = std::make_unique<DeskFixture>(); }
    // Destroying the fixture here means the old one is gone before init builds the next.
    // Assignment in init alone would construct the new fixture first and have two alive at once.
    // Both run around every row of a data table too, so rows do not share a store.
    void cleanup() { w.reset(); }

    void placedCentredAndLiftedByTheTopBar() {
        // Across, the dialog is centred: (15360 - 4944) / 2 = 5208. Down, the centre is (11520 -
        // 3336) / 2 = 4092, and twice the bar height of 600 is taken off, giving 2892.
        QCOMPARE(PlaceAddWinsock(QSize(15360, 11520), QSize(4944, 3336), 600), QPoint(5208, 2892));
        // With no room to spare the centre is 0 and the lift still applies, so y becomes -1200.
        // The function does not hold the result inside the area; what happens in a small window is
        // checked in opensInsideARestoredMainWindow.
        QCOMPARE(PlaceAddWinsock(QSize(4944, 3336), QSize(4944, 3336), 600), QPoint(0, -1200));
    }

    void addOpensEmptyOnTheApplicationPage() {
        frmAddWinsock* d = add(newConfig());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), "Add Winsock");
        QCOMPARE(Tag(*d), "ADD");
        QVERIFY(d->isVisible());
        QVERIFY(d->picAdd(1)->isVisible());
        QVERIFY(!d->picAdd(2)->isVisible());
        QCOMPARE(d->tabAdd->Key(1), "tab_App");
        QCOMPARE(d->tabAdd->Key(2), "tab_Winsock");
        for (QLineEdit* box : {d->txtName, d->txtCommand, d->txtWinsock, d->txtWsock32})
            QCOMPARE(box->text(), "");
        // QApplication::focusWidget is null while no window of the program is active, so
        // activation is awaited before the focus is compared.
        QVERIFY(QTest::qWaitForWindowActive(w->main));
        QTRY_COMPARE(QApplication::focusWidget(), d->txtName);
        // The dialog is shown inside an MDI frame, and the frame carries the buttons and the size
        // limits. Equal minimum and maximum sizes mean that the user cannot resize it.
        auto* frame = qobject_cast<QMdiSubWindow*>(d->parentWidget());
        QVERIFY(frame);
        QVERIFY(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(frame->minimumSize(), frame->maximumSize());
        // A second Add reuses the one dialog.
        QCOMPARE(add(DeskFixture::current()), d);
        QCOMPARE(LoadedWindowNames().count("frmAddWinsock"), 1);
    }

    void addStoresUnderTheLowestFreeIdAfterTheShortcutDialog() {
        // No entry of the configuration refers to this file. It still makes 001 unavailable, so
        // the number must be chosen by looking at the store folder, and the new application gets
        // 002.
        Sandbox::write(w->box.storeFolder() + "/Winsock.001", "taken");
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        fill(d, "Netscape", "C:\\NETSCAPE\\NETSCAPE.EXE", w->source("winsock.dll", "ws N"));
        // Starts at -1 so that the later comparison with 0 also proves the callback ran. A count
        // of 0 then shows that the shortcut is offered while the application is not in the list
        // yet.
        int itemsWhenAsked = -1;
        ShortcutPerson person([&](frmAddLink& link) {
            itemsWhenAsked = window->lstWinsocks->count();
            // A save may show a busy pointer, but while the user is being asked something it has
            // to be back to the default.
            QCOMPARE(MousePointer(), int(vbDefault));
            link.cmdDontAdd->click();
        });
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(person.shown, 1);
        QCOMPARE(itemsWhenAsked, 0);
        QCOMPARE(answers.shown.size(), size_t(0));
        QCOMPARE(items(window), QStringList{"Netscape"});
        QCOMPARE(window->ListIndex(), 0);
        QVERIFY(window->cmdEdit->isEnabled() && window->cmdRemove->isEnabled() &&
                window->cmdSwap->isEnabled());
        const ConfigSlot& slot = DeskFixture::slot(CurrentSlot);
        QCOMPARE(slot.StoreIds, std::vector<std::string>{"002"});
        QCOMPARE(slot.Commands, std::vector<std::string>{"C:\\NETSCAPE\\NETSCAPE.EXE"});
        QCOMPARE(slot.WinsockFiles, std::vector<std::string>{w->source("winsock.dll", "ws N")});
        QCOMPARE(slot.Wsock32Files, std::vector<std::string>{""});
        // Changed is a 16-bit integer holding -1 for true, as Visual Basic does, and 0 for false.
        // The cast is there because QCOMPARE wants the same type on both sides.
        QCOMPARE(slot.Changed, std::int16_t(-1));
        QCOMPARE(w->storedCopy("Winsock.002"), "ws N");
        // An empty wsock32 box makes no file at all, not an empty one. The file that already stood
        // under 001 must also keep its bytes.
        QVERIFY(!isStored("Wsock32.002"));
        QCOMPARE(w->storedCopy("Winsock.001"), "taken");
        QVERIFY(!dialog());
        QCOMPARE(MousePointer(), int(vbDefault));
    }

    // An entry as the Windows 95 program wrote it: its sources are copied from where Wine finds
    // their Windows paths, through the prefix's dosdevices and without regard to case, and the
    // entry keeps the paths as typed. Swap Now then puts the pair into the System folder that
    // the program of its Windows command sees.
    void windowsPathsAreCopiedFromWhereWineFindsThem() {
        const QString prefix = w->box.path("wine");
        // Builds a small Wine prefix. The names on disk mix upper and lower case differently from
        // the paths typed below. kernel32.dll stands in both syswow64 and system32, so the choice
        // between the two folders cannot come from one of them being absent.
        for (const auto& [file, bytes] :
             {std::pair<const char*, QByteArray>{"drive_c/Winsock/Web/winsock.dll", "ws W"},
              {"drive_c/Winsock/Web/Wsock32.dll", "w32 W"},
              {"drive_c/Apps/Web/web.exe", WindowsProgram(0x014c)},
              {"drive_c/windows/syswow64/kernel32.dll", "library"},
              {"drive_c/windows/system32/kernel32.dll", "library"},
              {"system.reg", "registry"}}) {
            QVERIFY(QDir().mkpath(QFileInfo(prefix + "/" + file).path()));
            Sandbox::write((prefix + "/" + file).toStdString(), bytes);
        }
        QVERIFY(QDir().mkpath(prefix + "/dosdevices"));
        // The link's target is relative and is resolved from the folder holding the link, so
        // "../drive_c" leads to drive_c beside dosdevices. A path starting with C: or c: is
        // followed through it.
        QVERIFY(QFile::link("../drive_c", prefix + "/dosdevices/c:"));
        const ScopedVariable winePrefix("WINEPREFIX", prefix.toLocal8Bit());
        // Without this setting no System folder is named in the options, so the swap at the end
        // has to find the folder from the command's program and its prefix.
        QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), 0);
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        // One path uses capitals and backslashes, the other small letters and forward slashes.
        // Both have to be found for the copy, and both have to come back from the slot in exactly
        // this spelling.
        fill(d, "Web", "C:\\APPS\\WEB\\WEB.EXE", "C:\\WINSOCK\\WEB\\WINSOCK.DLL",
             "c:/winsock/web/wsock32.dll");
        ScriptedMsgBox answers;
        ShortcutPerson person([](frmAddLink& link) { link.cmdDontAdd->click(); });
        save(d);
        QCOMPARE(answers.shown.size(), size_t(0));
        QCOMPARE(w->storedCopy("Winsock.001"), "ws W");
        QCOMPARE(w->storedCopy("Wsock32.001"), "w32 W");
        const ConfigSlot& slot = DeskFixture::slot(CurrentSlot);
        QCOMPARE(slot.WinsockFiles, std::vector<std::string>{"C:\\WINSOCK\\WEB\\WINSOCK.DLL"});
        QCOMPARE(slot.Wsock32Files, std::vector<std::string>{"c:/winsock/web/wsock32.dll"});

        window->lstWinsocks->setCurrentRow(0);
        window->cmdSwap->click();
        // The files arrive in syswow64 under the names Winsock.dll and Wsock32.dll, whatever the
        // sources were called. The last check makes sure that system32 did not get a copy as well.
        QCOMPARE(Sandbox::read(w->box.file("wine/drive_c/windows/syswow64/Winsock.dll")), "ws W");
        QCOMPARE(Sandbox::read(w->box.file("wine/drive_c/windows/syswow64/Wsock32.dll")), "w32 W");
        QVERIFY(!QFile::exists(prefix + "/drive_c/windows/system32/Winsock.dll"));
    }

    void missingWsock32IsToldThenTheApplicationIsAddedWithout() {
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        fill(d, "Mail", "mail.exe", w->source("winsock.dll", "ws M"), w->box.file("gone.dll"));
        // Notes how many messages had been shown each time the shortcut was offered. The single
        // value 1 proves two things: the offer came once, and the message about the missing file
        // came before it.
        std::vector<size_t> messagesWhenAsked;
        ScriptedMsgBox answers;
        ShortcutPerson person([&](frmAddLink& link) {
            messagesWhenAsked.push_back(answers.shown.size());
            link.cmdDontAdd->click();
        });
        save(d);
        // This title is spelled with a capital N, while the one for a missing winsock is "Invalid
        // Filename". Titles are compared exactly, so the spelling also tells which of the two
        // messages appeared.
        QCOMPARE(titles(answers), std::vector<std::string>{"Invalid FileName"});
        QCOMPARE(answers.shown[0].text,
                 "The Wsock32 file you entered doesn't exist. Please check the filename and try "
                 "again.");
        QCOMPARE(answers.shown[0].style, int(vbExclamation));
        QCOMPARE(messagesWhenAsked, std::vector<size_t>{1});
        QCOMPARE(items(window), QStringList{"Mail"});
        // The path that could not be found is dropped from the entry, not recorded, so the entry
        // looks like one saved with the box left empty.
        QCOMPARE(DeskFixture::slot(CurrentSlot).Wsock32Files, std::vector<std::string>{""});
        QVERIFY(isStored("Winsock.001"));
        QVERIFY(!isStored("Wsock32.001"));
    }

    // The command is taken as typed, empty too: neither of the dialog's messages is about it,
    // and an application without one can still have its pair swapped in with Swap Now.
    void anApplicationWithoutACommandIsAddedAndSwaps() {
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        fill(d, "Dialer", "", w->source("winsock.dll", "ws D"));
        ShortcutPerson person;
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(answers.shown.size(), size_t(0));
        // The shortcut is offered even when there is no command for it to start.
        QCOMPARE(person.shown, 1);
        QVERIFY(!dialog());
        QCOMPARE(items(window), QStringList{"Dialer"});
        QCOMPARE(DeskFixture::slot(CurrentSlot).Commands, std::vector<std::string>{""});
        // No row is chosen first: a newly added application becomes the current row, so Swap Now
        // already applies to it.
        window->cmdSwap->click();
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Winsock.dll"), QByteArray("ws D"));
    }

    // Three ways of not naming a file: nothing typed, a path where nothing exists, and a path that
    // exists but is a folder. The last one shows that mere existence is not enough.
    void missingWinsockKeepsTheDialogOpenAndSavesNothing_data() {
        QTest::addColumn<QString>("winsock");
        QTest::newRow("empty") << "";
        QTest::newRow("missing file") << "gone.dll";
        QTest::newRow("a folder") << "sources";
    }
    void missingWinsockKeepsTheDialogOpenAndSavesNothing() {
        QFETCH(QString, winsock);
        QDir().mkpath(w->box.path("sources"));
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        // An empty row must reach the box empty. Passing it through the sandbox's path function
        // would turn it into a path and test a different case.
        fill(d, "Mail", "mail.exe", winsock.isEmpty() ? "" : w->box.file(winsock));
        ShortcutPerson person;
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), std::vector<std::string>{"Invalid Filename"});
        QCOMPARE(answers.shown[0].text,
                 "The Winsock file you entered doesn't exist. Please check the filename and try "
                 "again.");
        QCOMPARE(answers.shown[0].style, int(vbExclamation));
        QCOMPARE(d, dialog());
        QVERIFY(d->isVisible());
        // Only the box at fault is emptied; the name stays so that the user can go on from there.
        // The check comes before anything else happens, so neither the shortcut dialog nor the
        // list nor the store is touched.
        QCOMPARE(d->txtWinsock->text(), "");
        QCOMPARE(d->txtName->text(), "Mail");
        QCOMPARE(person.shown, 0);
        QCOMPARE(window->lstWinsocks->count(), 0);
        QVERIFY(QDir(QString::fromStdString(w->box.storeFolder())).isEmpty());
        QCOMPARE(MousePointer(), int(vbDefault));
    }

    void editFillsTheBoxesFromTheSelectedEntry() {
        frmConfig* window = twoApps();
        window->Form_Activate();
        // Item views take their mouse events on the viewport, and visualItemRect is in viewport
        // coordinates, so both clicks go there. The first one selects Beta and the double click
        // opens it for editing.
        const QPoint beta = window->lstWinsocks->visualItemRect(1).center();
        QTest::mouseClick(window->lstWinsocks->viewport(), Qt::LeftButton, {}, beta);
        QTest::mouseDClick(window->lstWinsocks->viewport(), Qt::LeftButton, {}, beta);
        frmAddWinsock* d = dialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), "Edit Winsock");
        // The tag tells the two modes apart: it holds the entry's store id while editing and the
        // word ADD while adding.
        QCOMPARE(Tag(*d), "002");
        QCOMPARE(d->txtName->text(), "Beta");
        QCOMPARE(d->txtCommand->text(), "beta.exe");
        QCOMPARE(d->txtWinsock->text().toStdString(), w->source("b/winsock.dll", "ws B"));
        QCOMPARE(d->txtWsock32->text().toStdString(), w->source("b/wsock32.dll", "w32 B"));
    }

    void editUnchangedKeepsTheIdAndCopiesAgain() {
        frmConfig* window = twoApps();
        frmAddWinsock* d = edit(window, 1);
        ShortcutPerson person;
        save(d);
        // Editing this entry does not offer a shortcut; the offer belongs to adding.
        QCOMPARE(person.shown, 0);
        const ConfigSlot& slot = DeskFixture::slot(CurrentSlot);
        QCOMPARE(slot.StoreIds[1], "002");
        QCOMPARE(slot.Changed, std::int16_t(-1));
        // Nothing was typed, yet "old ws B" has become "ws B": saving fetches the sources again.
        // Alpha's copy below still has its old bytes, so the save reaches just the edited entry.
        QCOMPARE(w->storedCopy("Winsock.002"), "ws B");
        QCOMPARE(w->storedCopy("Wsock32.002"), "w32 B");
        QCOMPARE(w->storedCopy("Winsock.001"), "old ws A");
        QCOMPARE(items(window), QStringList({"Alpha", "Beta"}));
        QVERIFY(!dialog());
    }

    // The entry records no wsock32 file, and its old copy stays: the next swap still uses it.
    void editWithoutWsock32KeepsItsStoredCopy() {
        // Puts something recognisable in the System folder. If the swap ignored the stored wsock32
        // copy, this text could still be there at the end; "old w32 B" shows that the copy was
        // used.
        Sandbox::write(w->box.systemFolder() + "/Wsock32.dll", "system w32");
        frmConfig* window = twoApps();
        frmAddWinsock* d = edit(window, 1);
        d->txtWsock32->clear();
        save(d);
        QCOMPARE(DeskFixture::slot(CurrentSlot).Wsock32Files[1], "");
        QCOMPARE(w->storedCopy("Wsock32.002"), "old w32 B");
        QCOMPARE(w->storedCopy("Winsock.002"), "ws B");
        // The swap works from the store id alone and returns 0 on success. It therefore takes both
        // files present under 002, even though the entry lists no wsock32 source any more.
        QCOMPARE(core::SwapWinsock("002"), 0);
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Winsock.dll"), "ws B");
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Wsock32.dll"), "old w32 B");
    }

    void editRenamesInPlace() {
        frmConfig* window = twoApps();
        frmAddWinsock* d = edit(window, 0);
        d->txtName->setText("Alpha Mail");
        d->txtCommand->setText("alpha2.exe");
        save(d);
        // The renamed entry stays in row 0 and keeps the id 001, so its stored copy still belongs
        // to it after the new name and command are saved.
        QCOMPARE(items(window), QStringList({"Alpha Mail", "Beta"}));
        QCOMPARE(DeskFixture::slot(CurrentSlot).Commands[0], "alpha2.exe");
        QCOMPARE(DeskFixture::slot(CurrentSlot).StoreIds, std::vector<std::string>({"001", "002"}));
    }

    // In an active main window, activating the dialog's frame focuses its tab strip first.
    void opensWithTheFocusInTheNameBoxOfAnActiveMainWindow() {
        w->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->main));
        frmAddWinsock* d = add(newConfig());
        QVERIFY(d);
        // Compared at once and without waiting: the name box must already have the focus when the
        // Add click returns, not after further events.
        QCOMPARE(QApplication::focusWidget(), d->txtName);
    }

    void cancelAndCloseBoxChangeNothing_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseBoxChangeNothing() {
        QFETCH(bool, closeBox);
        frmConfig* window = twoApps();
        // Starts from an unchanged configuration, so that a 0 at the end proves the abandoned edit
        // did not mark it.
        DeskFixture::slot(CurrentSlot).Changed = 0;
        frmAddWinsock* d = edit(window, 1);
        fill(d, "Other", "other.exe", w->source("other.dll", "other"));
        if (closeBox)
            d->parentWidget()->close();
        else
            QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
        // These two ways out do not go through save, so unloaded windows are destroyed here before
        // the test asks whether a dialog remains.
        DestroyUnloadedWindows();
        QVERIFY(!dialog());
        QCOMPARE(items(window), QStringList({"Alpha", "Beta"}));
        QCOMPARE(DeskFixture::slot(CurrentSlot).Changed, std::int16_t(0));
        QCOMPARE(DeskFixture::slot(CurrentSlot).Commands[1], "beta.exe");
        // The old bytes show that abandoning an edit does not fetch the sources again either,
        // unlike saving one unchanged.
        QCOMPARE(w->storedCopy("Winsock.002"), "old ws B");
        // Loaded afresh, the boxes are empty.
        QCOMPARE(add(window)->txtName->text(), "");
    }

    // Exit asks the dialog before a changed configuration opened after it; Cancel there keeps
    // the dialog too, with what was typed. Its close box still unloads it.
    void cancelledExitKeepsTheDialog() {
        frmAddWinsock* d = add(newConfig());
        d->txtName->setText("Mail");
        // This text goes into the configuration window's own name box, not the dialog's, and makes
        // that window a changed one. It is opened after the dialog, so the exit reaches the dialog
        // before its question is cancelled.
        newConfig()->txtName->setText("Home");
        ScriptedMsgBox answers({vbCancel});
        QVERIFY(!w->main->close());
        // If the attempted exit had unloaded the dialog, this call would remove it and the checks
        // below would fail. That is why it comes before them.
        DestroyUnloadedWindows();
        QCOMPARE(titles(answers), std::vector<std::string>{"Save Changes"});
        QCOMPARE(dialog(), d);
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtName->text(), "Mail");

        d->parentWidget()->close();
        DestroyUnloadedWindows();
        QVERIFY(!dialog());
    }

    void addWhileEditingAddsASecondApplication() {
        frmConfig* window = twoApps();
        edit(window, 1);
        frmAddWinsock* d = add(window);
        // Add turns the open edit into an addition without reloading: the title changes and Beta's
        // values stay in the boxes.
        QCOMPARE(d->windowTitle(), "Add Winsock");
        QCOMPARE(d->txtName->text(), "Beta");
        QCOMPARE(d->txtWsock32->text().toStdString(), w->source("b/wsock32.dll", "w32 B"));
        ShortcutPerson person;
        save(d);
        QCOMPARE(person.shown, 1);
        QCOMPARE(items(window), QStringList({"Alpha", "Beta", "Beta"}));
        const ConfigSlot& slot = DeskFixture::slot(CurrentSlot);
        // The ids 001 and 002 are taken, so the second Beta gets 003 with copies of its own. The
        // original keeps 002 and its old stored bytes, as it was not the entry saved.
        QCOMPARE(slot.StoreIds, std::vector<std::string>({"001", "002", "003"}));
        QCOMPARE(w->storedCopy("Winsock.003"), "ws B");
        QCOMPARE(w->storedCopy("Wsock32.003"), "w32 B");
        QCOMPARE(w->storedCopy("Wsock32.002"), "old w32 B");
    }

    void altKeysSwitchPagesFromAnywhere_data() {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("page");
        // Rows in which the expected page equals the start page are the keys that must do nothing.
        // Alt alone with the page's letter switches; adding Shift or Ctrl, or using Ctrl in its
        // place, does not.
        QTest::newRow("Alt+W from the name")
            << 1 << "txtName" << int(Qt::Key_W) << int(Qt::AltModifier) << 2;
        QTest::newRow("Alt+P from the winsock")
            << 2 << "txtWinsock" << int(Qt::Key_P) << int(Qt::AltModifier) << 1;
        QTest::newRow("Alt+W from Save")
            << 1 << "cmdSave" << int(Qt::Key_W) << int(Qt::AltModifier) << 2;
        QTest::newRow("Alt+P on its own page")
            << 1 << "txtCommand" << int(Qt::Key_P) << int(Qt::AltModifier) << 1;
        QTest::newRow("Alt+Shift+P")
            << 2 << "txtWinsock" << int(Qt::Key_P) << int(Qt::AltModifier | Qt::ShiftModifier) << 2;
        QTest::newRow("Ctrl+P") << 2 << "txtWinsock" << int(Qt::Key_P) << int(Qt::ControlModifier)
                                << 2;
        QTest::newRow("Ctrl+Alt+W")
            << 1 << "txtName" << int(Qt::Key_W) << int(Qt::ControlModifier | Qt::AltModifier) << 1;
    }
    void altKeysSwitchPagesFromAnywhere() {
        QFETCH(int, startPage);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, page);
        frmAddWinsock* d = add(newConfig());
        d->tabAdd->Select(startPage);
        // Widgets are looked up by object name, so the names in the rows must match those the
        // dialog gives its boxes and buttons.
        QWidget* target = d->findChild<QWidget*>(focus);
        QVERIFY(target);
        d->txtName->setText("kept");
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(d->picAdd(page)->isVisible(), true);
        // Pages are numbered 1 and 2, so 3 - page is the other one: 3 - 1 = 2 and 3 - 2 = 1.
        // Checking both catches a switch that leaves two pages showing or none.
        QCOMPARE(d->picAdd(3 - page)->isVisible(), false);
        QVERIFY(d->tabAdd->Selected(page));
        // For plain Alt the letter must not land in the text as well. The rows with other
        // modifiers leave the text unchecked.
        if (modifiers == Qt::AltModifier)
            QCOMPARE(d->txtName->text(), "kept");
    }

    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages, in a ring, with another configuration window
    // open that the area would switch to.
    void ctrlTabTurnsThePage_data() {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("page");
        const int ctrl = int(Qt::ControlModifier);
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Tab") << 1 << int(Qt::Key_Tab) << ctrl << 2;
        QTest::newRow("Ctrl+Tab from the last") << 2 << int(Qt::Key_Tab) << ctrl << 1;
        // Qt reports Tab with Shift held as Key_Backtab, so the backward rows send that key
        // together with both modifiers.
        QTest::newRow("Ctrl+Shift+Tab") << 2 << int(Qt::Key_Backtab) << ctrlShift << 1;
        QTest::newRow("Ctrl+Shift+Tab from the first")
            << 1 << int(Qt::Key_Backtab) << ctrlShift << 2;
    }
    void ctrlTabTurnsThePage() {
        QFETCH(int, startPage);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, page);
        newConfig();
        frmAddWinsock* d = add(newConfig());
        QVERIFY(QTest::qWaitForWindowActive(w->main));
        d->tabAdd->Select(startPage);
        QLineEdit* box = startPage == 1 ? d->txtName : d->txtWinsock;
        box->setFocus();
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(d->tabAdd->Selected(page));
        QVERIFY(d->picAdd(page)->isVisible());
        QVERIFY(!d->picAdd(3 - page)->isVisible());
        // The key must be used up by the dialog: the page turns and the dialog's frame stays the
        // active window. The focus then goes to the first box of the page now showing.
        QCOMPARE(w->main->mdiArea->activeSubWindow(), d->parentWidget());
        QCOMPARE(QApplication::focusWidget(), page == 1 ? d->txtName : d->txtWinsock);
    }

    // The area's own switching between windows is Ctrl+F6, from the dialog too.
    void ctrlF6GoesToTheNextWindow() {
        // The dialog is opened after three configuration windows, so the window following it is
        // the first one again, by wrapping round. The focus has to move into that window too, not
        // just the active frame.
        frmConfig* first = newConfig();
        newConfig();
        frmAddWinsock* d = add(newConfig());
        QVERIFY(QTest::qWaitForWindowActive(w->main));
        d->txtName->setFocus();
        QTest::keyClick(d->txtName, Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(w->main->mdiArea->activeSubWindow()->widget(), first);
        QVERIFY(first->isAncestorOf(QApplication::focusWidget()));
    }

    // In a main window left small the dialog stands whole inside the area, nearest to its place.
    void opensInsideARestoredMainWindow() {
        w->main->setWindowState(Qt::WindowNoState);
        w->main->resize(560, 420);
        frmAddWinsock* d = add(newConfig());
        // A frame's geometry is measured in the viewport of the area, so the rectangle starts at
        // 0, 0 and not at the viewport's own position.
        const QRect area(QPoint(0, 0), w->main->mdiArea->viewport()->size());
        QVERIFY(area.contains(d->parentWidget()->geometry()));
    }

    // A switch from the keyboard takes the focus along from a box of the page it hides.
    void focusFollowsThePageFromAHiddenBox_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("Alt+W from the command") << "txtCommand" << int(Qt::Key_W) << "txtWinsock";
        QTest::newRow("Alt+P from the wsock32") << "txtWsock32" << int(Qt::Key_P) << "txtName";
        // In this row and the next the focused widget stays visible, one because its page is
        // already showing and the other because Save is on neither page. The focus must stay where
        // it was.
        QTest::newRow("Alt+P on its own page") << "txtCommand" << int(Qt::Key_P) << "txtCommand";
        QTest::newRow("Alt+W from Save") << "cmdSave" << int(Qt::Key_W) << "cmdSave";
    }
    void focusFollowsThePageFromAHiddenBox() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, focusAfter);
        w->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->main));
        frmAddWinsock* d = add(newConfig());
        QWidget* target = d->findChild<QWidget*>(focus);
        QVERIFY(target);
        // Shows the page that holds the starting widget, since a hidden box cannot take the focus.
        // Save is not a child of page 2 and so starts on page 1.
        d->tabAdd->Select(target->parentWidget() == d->picAdd(2) ? 2 : 1);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d->findChild<QWidget*>(focusAfter));
    }

    void tabClickShowsExactlyOnePage() {
        frmAddWinsock* d = add(newConfig());
        QTabBar* tabs = d->tabAdd->Tabs();
        // The tab bar counts from 0 and the pages from 1, so the tab at index 1 shows page 2 and
        // the one at index 0 shows page 1.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(!d->picAdd(1)->isVisible());
        QVERIFY(d->picAdd(2)->isVisible());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QVERIFY(d->picAdd(1)->isVisible());
        QVERIFY(!d->picAdd(2)->isVisible());
    }

    void labelsAreTheBuddiesOfTheirBoxes_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("Alt+N") << 1 << int(Qt::Key_N) << "txtName"
                               << "Name of application that uses winsock";
        QTest::newRow("Alt+C") << 1 << int(Qt::Key_C) << "txtCommand"
                               << "Command used to start the application above";
        QTest::newRow("Alt+L") << 2 << int(Qt::Key_L) << "txtWinsock"
                               << "Name and location of winsock";
        QTest::newRow("Alt+O") << 2 << int(Qt::Key_O) << "txtWsock32"
                               << "Name and location of wsock32 (optional)";
    }
    void labelsAreTheBuddiesOfTheirBoxes() {
        QFETCH(int, page);
        QFETCH(int, key);
        QFETCH(QString, box);
        QFETCH(QString, name);
        frmAddWinsock* d = add(newConfig());
        QVERIFY(QTest::qWaitForWindowActive(w->main));
        d->tabAdd->Select(page);
        // Help lies outside both pages, so the focus can end up in the expected box only through
        // the label's access key.
        d->cmdHelp->setFocus();
        auto* target = d->findChild<QLineEdit*>(box);
        QTest::keyClick(d->cmdHelp, Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QCOMPARE(target->accessibleName(), name);
        // The property set on the box is one thing and what assistive technology is given another,
        // so the name is also read through the accessibility interface.
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(target);
        QVERIFY(shown);
        QCOMPARE(shown->text(QAccessible::Name), name);
    }

    // Both windows have Alt+A (Add Winsock... and Cancel): the key belongs to the active one.
    void accessKeysBelongToTheActiveWindow() {
        frmConfig* window = twoApps();
        // Held so that the checks below can tell when a wrong click has unloaded the dialog.
        const QPointer<frmAddWinsock> d = edit(window, 1);
        QVERIFY(QTest::qWaitForWindowActive(w->main));
        // Makes the configuration window active while the dialog stays open beside it, so both
        // owners of Alt+A are on screen when the key is pressed.
        w->main->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->Outer()));
        window->lstWinsocks->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window->lstWinsocks);
        QTest::keyClick(window->lstWinsocks, Qt::Key_A, Qt::AltModifier);
        // A button's access key presses it a moment later, as a click would, and the button
        // stays down until then: once none is down, every click the key made has come.
        QTRY_COMPARE(Tag(*d), "ADD");
        QTRY_VERIFY(NoButtonDown(*w->main));
        DestroyUnloadedWindows();
        // The QPointer turns null if the dialog is destroyed. A live one with Beta still in its
        // name box shows that Add took over the open dialog and that Cancel was not pressed.
        QVERIFY(d);
        QCOMPARE(dialog(), d.data());
        QCOMPARE(d->txtName->text(), "Beta");
    }

    void enterSavesAndEscapeCancels() {
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        fill(d, "Mail", "mail.exe", w->source("winsock.dll", "ws"));
        ShortcutPerson person;
        // Return is sent to a text box, not to the Save button, so it must reach Save as the
        // dialog's default. The save helper is not used here, hence the separate call to destroy
        // unloaded windows.
        QTest::keyClick(d->txtCommand, Qt::Key_Return);
        DestroyUnloadedWindows();
        QCOMPARE(items(window), QStringList{"Mail"});
        QVERIFY(!dialog());

        d = add(window);
        d->txtName->setText("typed");
        QTest::keyClick(d->txtName, Qt::Key_Escape);
        DestroyUnloadedWindows();
        QVERIFY(!dialog());
        QCOMPARE(items(window), QStringList{"Mail"});
    }

    void browseFillsTheBoxOrLeavesItOnCancel_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("filterIndex");
        QTest::newRow("command") << 1 << "txtCommand" << 2;
        QTest::newRow("winsock") << 2 << "txtWinsock" << 3;
        QTest::newRow("wsock32") << 3 << "txtWsock32" << 3;
    }
    void browseFillsTheBoxOrLeavesItOnCancel() {
        QFETCH(int, index);
        QFETCH(QString, box);
        QFETCH(int, filterIndex);
        frmAddWinsock* d = add(newConfig());
        auto* target = d->findChild<QLineEdit*>(box);
        target->setText("before");
        const std::string chosen = w->source("chosen.bin", "x");
        // The answers are used in order: the first click gets Cancel and must leave "before" in
        // the box, the second gets the chosen path. Two recorded calls confirm that each click
        // opened a chooser once.
        ScriptedFileChooser chooser(
            {ScriptedFileChooser::Cancel(), ScriptedFileChooser::Choose(chosen)});
        QTest::mouseClick(d->cmdBrowse(index), Qt::LeftButton);
        QCOMPARE(target->text(), "before");
        QCOMPARE(MousePointer(), int(vbDefault));
        QTest::mouseClick(d->cmdBrowse(index), Qt::LeftButton);
        QCOMPARE(target->text().toStdString(), chosen);
        QCOMPARE(chooser.shown.size(), size_t(2));
        QCOMPARE(chooser.shown[0].filterIndex, filterIndex);
        QVERIFY(!chooser.shown[0].save);
    }

    // A configuration file cannot carry these, so the boxes never take them.
    void quotesAndLineBreaksAreRefusedWhereTheyAreEntered() {
        frmAddWinsock* d = add(newConfig());
        // Typed keys arrive one at a time, so just the two quote characters are lost and the rest
        // of the name stays.
        QTest::keyClicks(d->txtName, "My \"Mail\"");
        QCOMPARE(d->txtName->text(), "My Mail");
        d->txtCommand->setText("mail.exe");
        // An insertion arrives as one piece and is refused as a whole when it contains a line
        // break or a quote. That is why neither "/x" nor "a b" appears in the result.
        d->txtCommand->insert("\r\n/x");
        d->txtCommand->insert(" \"a b\"");
        QCOMPARE(d->txtCommand->text(), "mail.exe");

        // A file with quotes in its name can exist and be chosen. Its path cannot go into the box,
        // so the box stays empty and the user is told, instead of getting a path with characters
        // missing.
        const std::string quoted = w->source("say \"hi\".dll", "x");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(quoted)});
        ScriptedMsgBox answers;
        QTest::mouseClick(d->cmdBrowse(2), Qt::LeftButton);
        QCOMPARE(d->txtWinsock->text(), "");
        QCOMPARE(titles(answers), std::vector<std::string>{"Invalid Filename"});
    }

    void nameWithQuotesInTheShortcut() {
        QDir().mkpath(w->box.path("data/applications"));
        // Desktop entries are kept in the applications folder below XDG_DATA_HOME, so the shortcut
        // is written inside the sandbox and can be looked for there.
        qputenv("XDG_DATA_HOME", w->box.path("data").toLocal8Bit());
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        fill(d, "Mail", "mail.exe -x", w->source("winsock.dll", "ws"));
        ShortcutPerson person([](frmAddLink& link) {
            // The shortcut's name is a separate box from the application's. Its double quotes
            // become single ones in the file name, and the list still shows the application as
            // Mail.
            link.txtName->setText("My \"Mail\"");
            link.cmdAdd->click();
        });
        save(d);
        QCOMPARE(person.shown, 1);
        QVERIFY(QFile::exists(w->box.path("data/applications/My 'Mail'.desktop")));
        QCOMPARE(items(window), QStringList{"Mail"});
    }

    // The shortcut's Exec line gets the command's bytes as Browse chose them, which Quillstart
    // then compares with the saved entry's. A command that is not UTF-8, which a desktop entry
    // cannot carry, gets its UTF-8 spelling, which Quillstart takes for the same command. Either
    // starts in the Wine prefix the command was resolved in.
    void theShortcutGetsTheCommandsBytes_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("given");
        // The first column is the file name's bytes on disk, the second what the Exec line must
        // contain. The letter ö is C3 B6 in UTF-8 and F6 in Windows-1252, so the second row needs
        // converting and the first does not.
        QTest::newRow("UTF-8") << QByteArray("J\xc3\xb6rg.exe") << QByteArray("J\xc3\xb6rg.exe");
        QTest::newRow("Windows-1252") << QByteArray("J\xf6rg.exe") << QByteArray("J\xc3\xb6rg.exe");
    }
    void theShortcutGetsTheCommandsBytes() {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, given);
        QDir().mkpath(w->box.path("data/applications"));
        qputenv("XDG_DATA_HOME", w->box.path("data").toLocal8Bit());
        qputenv("WINEPREFIX", w->box.path("prefix").toLocal8Bit());
        QDir().mkpath(w->box.path("apps"));
        // Put together as a byte string, because a lone F6 is not valid UTF-8 and would not
        // survive a trip through a QString.
        const std::string command = w->box.file("apps") + "/" + program.toStdString();
        Sandbox::write(command, "MZ");
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        {
            // The command comes in through Browse so that the dialog receives the raw bytes along
            // with the text it shows. The extra block ends the scripted chooser as soon as it has
            // answered.
            ScriptedFileChooser chooser({ScriptedFileChooser::Choose(command)});
            QTest::mouseClick(d->cmdBrowse(1), Qt::LeftButton);
        }
        d->txtName->setText("Run");
        d->txtWinsock->setText(QString::fromStdString(w->source("winsock.dll", "ws")));
        ShortcutPerson person([](frmAddLink& link) {
            link.cmbWhere->setCurrentIndex(0);
            link.txtName->setText("Run");
            link.cmdAdd->click();
            // If adding fails, the shortcut dialog stays open and save would go on waiting for it.
            // Declining closes it, so the test goes on to a failed comparison instead of hanging.
            if (link.isVisible())
                link.cmdDontAdd->click();
        });
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(person.shown, 1);
        const QString entry = w->box.path("data/applications/Run.desktop");
        // Taken out of the environment before the checks below, since a failing one returns from
        // the function at once and would leave the variable set for later tests.
        qunsetenv("WINEPREFIX");
        QVERIFY(QFile::exists(entry));
        QCOMPARE(titles(answers), std::vector<std::string>{});
        // The prefix setting, the program and the command are each quoted as a separate argument.
        // The result is compared with whole lines of the entry, so extra or missing text on the
        // line fails as well.
        const QByteArray expected = QByteArray::fromStdString(
            "Exec=env " + ExecArgument("WINEPREFIX=" + w->box.file("prefix")) + " " +
            ExecArgument(w->box.programFolder() + "/Quillstart") + " " +
            ExecArgument(w->box.file("apps") + "/" + given.toStdString()));
        QVERIFY(Sandbox::read(entry.toStdString()).split('\n').contains(expected));
        // The saved entry keeps the bytes that were chosen, even in the row where the shortcut had
        // to get the UTF-8 spelling.
        QCOMPARE(ConfigSlots[CurrentSlot].Commands[0], command);
    }

    // A field longer than a line edit holds by default (32,767 characters) goes through the
    // boxes whole. A record longer than Quillstart reads is not written, and the user is told.
    void longFieldsPassThroughTheBoxesWhole() {
        const std::string winsock = w->source("winsock.dll", "ws");
        const std::string name(20000, 'n');
        // The command is 3 + 40000 + 4 = 40007 characters, beyond a line edit's default limit.
        // With the name of 20000 it makes 60007, which leaves room for the short fields below the
        // record limit of 65536.
        const std::string command = "C:\\" + std::string(40000, 'c') + ".EXE";
        const std::string path = w->config("long.dat", {{name, command, winsock, "001", ""}});
        DeskFixture::run(QString::fromStdString(path));
        frmConfig* window = DeskFixture::current();
        frmAddWinsock* d = edit(window, 0);
        QCOMPARE(d->txtName->text().size(), qsizetype(name.size()));
        QCOMPARE(d->txtCommand->text().size(), qsizetype(command.size()));
        save(d);
        DeskFixture::run("SAVE");
        QCOMPARE(core::ReadConfigFile(path).entries,
                 std::vector<core::ApplicationEntry>({{name, command, winsock, "001", ""}}));

        d = edit(window, 0);
        // Now the name and the command alone come to 30000 + 40007 = 70007 bytes, past the limit.
        // The dialog accepts the edit; it is the later SAVE that refuses to write.
        d->txtName->setText(QString(30000, 'n'));
        ScriptedMsgBox answers;
        save(d);
        DeskFixture::run("SAVE");
        QCOMPARE(titles(answers), std::vector<std::string>{"Configuration Not Saved"});
        QVERIFY(QString::fromStdString(answers.shown[0].text).contains("longer than 65536 bytes"));
        // The file can still be read and its first entry still has the whole command, so the
        // refused save did not cut it short.
        QCOMPARE(core::ReadConfigFile(path).entries.front().command, command);
    }

    void helpShowsTopicSix() {
        frmAddWinsock* d = add(newConfig());
        std::vector<HelpCall> calls;
        CommonDialog::SetHelpViewer([&](const HelpCall& call) { calls.push_back(call); });
        QTest::mouseClick(d->cmdHelp, Qt::LeftButton);
        // The viewer holds a reference to the local vector, so it is taken away right after the
        // click and before any check can leave the function.
        CommonDialog::SetHelpViewer({});
        QCOMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[1].command, int(HELP_CONTEXT));
        QCOMPARE(calls[1].context, 6);
    }

    // The dialog stays bound to the window and the entry that opened it.
    void saveAfterSwitchingConfigurationWritesIntoTheOpener() {
        frmConfig* first = twoApps();
        // Kept before the second configuration is opened, because CurrentSlot then moves on and no
        // longer leads to the window being edited.
        const int firstSlot = CurrentSlot;
        frmAddWinsock* d = edit(first, 0);
        frmConfig* second = newConfig();
        second->Form_Activate();
        QVERIFY(CurrentSlot != firstSlot);
        d->txtName->setText("Alpha 2");
        save(d);
        QCOMPARE(items(first), QStringList({"Alpha 2", "Beta"}));
        QCOMPARE(second->lstWinsocks->count(), 0);
        QCOMPARE(DeskFixture::slot(firstSlot).Changed, std::int16_t(-1));
    }

    void saveAfterAnEarlierEntryWasRemovedFindsTheEditedOne() {
        frmConfig* window = twoApps();
        frmAddWinsock* d = edit(window, 1);
        // Removing Alpha moves Beta from row 1 to row 0. A save that remembered the row number
        // would miss it; the entry with id 002 has to be found where it is now.
        window->lstWinsocks->setCurrentRow(0);
        QTest::mouseClick(window->cmdRemove, Qt::LeftButton);
        d->txtCommand->setText("beta2.exe");
        save(d);
        QCOMPARE(items(window), QStringList{"Beta"});
        QCOMPARE(DeskFixture::slot(CurrentSlot).Commands[0], "beta2.exe");
        QCOMPARE(DeskFixture::slot(CurrentSlot).StoreIds[0], "002");
    }

    void saveOfARemovedOrClosedEntryIsRefused_data() {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("entry removed") << false;
        QTest::newRow("window closed") << true;
    }
    void saveOfARemovedOrClosedEntryIsRefused() {
        QFETCH(bool, closeWindow);
        frmConfig* window = twoApps();
        // Marked unchanged so that closing the window has nothing to ask about. No scripted answer
        // is in place at that point.
        DeskFixture::slot(CurrentSlot).Changed = 0;
        frmAddWinsock* d = edit(window, 1);
        if (closeWindow) {
            QVERIFY(DeskFixture::close(window));
        } else {
            QTest::mouseClick(window->cmdRemove, Qt::LeftButton);
        }
        d->txtCommand->setText("changed.exe");
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), std::vector<std::string>{"Application Not Saved"});
        QCOMPARE(dialog(), d);
        // Removing the entry leaves its stored copy in place for now, and the refused save has not
        // overwritten it with the source's bytes.
        QCOMPARE(w->storedCopy("Winsock.002"), "old ws B");
        if (!closeWindow)
            QCOMPARE(items(window), QStringList{"Alpha"});
    }

    void addAfterItsWindowClosedIsRefusedUntilAddedElsewhere() {
        frmConfig* first = newConfig();
        frmAddWinsock* d = add(first);
        fill(d, "Mail", "mail.exe", w->source("winsock.dll", "ws"));
        frmConfig* second = newConfig();
        QVERIFY(DeskFixture::close(first));
        ShortcutPerson person;
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), std::vector<std::string>{"Application Not Saved"});
        QCOMPARE(person.shown, 0);
        QVERIFY(QDir(QString::fromStdString(w->box.storeFolder())).isEmpty());
        // Pressing Add in the other window gives the same dialog a new owner and keeps what was
        // typed, so the user can save again without filling the boxes a second time.
        QCOMPARE(add(second), d);
        QCOMPARE(d->txtName->text(), "Mail");
        save(d);
        QCOMPARE(items(second), QStringList{"Mail"});
    }

    // A folder where a stored copy would go makes its copy fail, whoever runs the test.
    void failedCopyStoresNothing_data() {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("winsock copy fails") << "Winsock.001";
        QTest::newRow("wsock32 copy fails") << "Wsock32.001";
    }
    void failedCopyStoresNothing() {
        QFETCH(QString, blocked);
        QDir(QString::fromStdString(w->box.storeFolder())).mkpath(blocked);
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        fill(d, "Mail", "mail.exe", w->source("winsock.dll", "ws"),
             w->source("wsock32.dll", "w32"));
        ShortcutPerson person;
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), std::vector<std::string>{"Application Not Saved"});
        // Error 75 is Visual Basic's path or file access error; the message passes the number on
        // to the user.
        QVERIFY(QString::fromStdString(answers.shown[0].text).contains("Error 75"));
        QCOMPARE(window->lstWinsocks->count(), 0);
        QCOMPARE(DeskFixture::slot(CurrentSlot).Changed, std::int16_t(0));
        // Lists files alone, so the folder that blocks the copy does not count. In the wsock32 row
        // this also shows that no winsock copy is left behind from the half that could succeed.
        QCOMPARE(QDir(QString::fromStdString(w->box.storeFolder())).entryList(QDir::Files),
                 QStringList());
        QCOMPARE(dialog(), d);
        QCOMPARE(MousePointer(), int(vbDefault));
    }

    void fullStoreIsToldAndStoresNothing() {
        // Ids have three digits, from 001 to 999, so these files use up every number there is. The
        // search has to end with a message and must not reuse 001, whose bytes are checked last.
        for (int n = 1; n <= 999; ++n)
            Sandbox::write(core::StoredWinsockPath(QString::asprintf("%03d", n).toStdString()),
                           "x");
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        fill(d, "Mail", "mail.exe", w->source("winsock.dll", "ws"));
        ShortcutPerson person;
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), std::vector<std::string>{"Application Not Saved"});
        QVERIFY(QString::fromStdString(answers.shown[0].text).contains("999"));
        QCOMPARE(window->lstWinsocks->count(), 0);
        QCOMPARE(w->storedCopy("Winsock.001"), "x");
    }

    // A store that cannot take the copies (here a file stands where its folder belongs) is
    // told before the shortcut is offered, with its folder, and the shortcut is not offered: no
    // shortcut for an application that was never registered.
    void storeThatCannotTakeCopiesIsToldBeforeTheShortcut() {
        // The folder has to go first, since a file cannot be written under the name of an existing
        // folder.
        QVERIFY(QDir(QString::fromStdString(w->box.storeFolder())).removeRecursively());
        Sandbox::write(w->box.storeFolder(), "not a folder");
        frmConfig* window = newConfig();
        frmAddWinsock* d = add(window);
        fill(d, "Mail", "mail.exe", w->source("winsock.dll", "ws"));
        ShortcutPerson person;
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(person.shown, 0);
        QCOMPARE(titles(answers), std::vector<std::string>{"Application Not Saved"});
        const QString text = QString::fromStdString(answers.shown[0].text);
        QVERIFY2(text.contains(QString::fromStdString(w->box.storeFolder())), qPrintable(text));
        QVERIFY(text.contains("no shortcut"));
        QCOMPARE(window->lstWinsocks->count(), 0);
        QCOMPARE(dialog(), d);
    }

    // A removed entry whose copies had already gone waits for the next save to delete them. A
    // new application must not get its number, in the same window or in another, or that save
    // would delete the new application's copy.
    void aNumberWaitingForDeletionIsNotHandedOut_data() {
        QTest::addColumn<bool>("otherWindow");
        QTest::newRow("same window") << false;
        QTest::newRow("another window") << true;
    }
    void aNumberWaitingForDeletionIsNotHandedOut() {
        QFETCH(bool, otherWindow);
        // Only Alpha gets a file. Beta's number 002 looks free in the folder, and the new
        // application would be given it if the store were the only thing consulted.
        Sandbox::write(w->box.storeFolder() + "/Winsock.001", "ws A");
        const std::string path = w->config(
            "two.dat", {DeskFixture::Entry("Alpha", "001"), DeskFixture::Entry("Beta", "002")});
        DeskFixture::run(QString::fromStdString(path));
        frmConfig* removing = DeskFixture::current();
        removing->lstWinsocks->setCurrentRow(1);
        QTest::mouseClick(removing->cmdRemove, Qt::LeftButton);

        frmConfig* adding = otherWindow ? newConfig() : removing;
        frmAddWinsock* d = add(adding);
        fill(d, "Mail", "mail.exe", w->source("winsock.dll", "ws Mail"));
        ShortcutPerson person;
        save(d);
        // The window's tag is its slot number. In a new window Mail is the first entry; in the
        // same window it follows Alpha, which is left after Beta's removal. With 001 on disk and
        // 002 waiting, the number must be 003.
        const std::string mail =
            DeskFixture::slot(Tag(*adding).toInt()).StoreIds[otherWindow ? 0 : 1];
        QCOMPARE(mail, "003");

        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(w->box.file("mail.dat"))});
        // Saves the window that removed Beta last, so its pending deletion runs when Mail's copy
        // is already in the store. In the same window row the one window is simply saved twice.
        for (frmConfig* window : {adding, removing}) {
            window->Form_Activate();
            DeskFixture::run("SAVE");
        }
        QCOMPARE(w->storedCopy("Winsock." + mail), "ws Mail");
        QCOMPARE(w->storedCopy("Winsock.001"), "ws A");
    }

    // One Save's store update is all or nothing: when the wsock32 side fails, the new winsock
    // copy does not stay beside the old wsock32 copy.
    void aFailedEditLeavesBothOldCopies() {
        frmConfig* window = twoApps();
        const std::string oldWinsock = DeskFixture::slot(CurrentSlot).WinsockFiles[1];
        // A read-only target makes replacing the wsock32 copy fail, while the winsock copy beside
        // it could still be written.
        QCOMPARE(SetAttr(w->box.storeFolder() + "/Wsock32.002", vbReadOnly), 0);
        frmAddWinsock* d = edit(window, 1);
        d->txtWinsock->setText(QString::fromStdString(w->source("b2/winsock.dll", "ws B2")));
        d->txtWsock32->setText(QString::fromStdString(w->source("b2/wsock32.dll", "w32 B2")));
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), std::vector<std::string>{"Application Not Saved"});
        QVERIFY(QString::fromStdString(answers.shown[0].text).contains("Error 75"));
        QCOMPARE(w->storedCopy("Winsock.002"), "old ws B");
        QCOMPARE(w->storedCopy("Wsock32.002"), "old w32 B");
        // The full listing also rules out leftovers, such as a temporary or backup file from the
        // attempt that was undone.
        QCOMPARE(QDir(QString::fromStdString(w->box.storeFolder())).entryList(QDir::Files),
                 QStringList({"Winsock.001", "Winsock.002", "Wsock32.002"}));
        QCOMPARE(DeskFixture::slot(CurrentSlot).WinsockFiles[1], oldWinsock);
        QCOMPARE(dialog(), d);
    }

    // Windows-1252 names and paths, as the Windows 95 program wrote them: the edit shows them,
    // a box left alone gives back its bytes (the source file is found under its own name), and
    // what was typed is written as UTF-8.
    void editKeepsTheBytesOfTheBoxesLeftAlone() {
        QDir().mkpath(w->box.path("sources"));
        // The byte E9 is é in Windows-1252 and is not valid UTF-8 here, so the path stays a byte
        // string. The fixture's file is written directly under that name.
        const std::string winsock = w->box.file("sources") + "/Caf\xe9.dll";
        QCOMPARE(WriteFileReplacing(winsock, "ws Caf\xe9"), 0);
        const std::string path =
            w->config("cafe.dat", {{"Caf\xe9", "C:\\CAF\xc9\\CAFE.EXE", winsock, "001", ""},
                                   {kGruesse, "gruesse.exe", winsock, "002", ""}});
        DeskFixture::run(QString::fromStdString(path));
        frmConfig* window = DeskFixture::current();
        frmAddWinsock* d = edit(window, 0);
        QCOMPARE(d->txtName->text(), QString::fromUtf8("Café"));
        QCOMPARE(d->txtCommand->text(), QString::fromUtf8("C:\\CAFÉ\\CAFE.EXE"));
        QCOMPARE(d->txtWinsock->text(),
                 QString::fromStdString(w->box.file("sources")) + QString::fromUtf8("/Café.dll"));
        // Only the command is changed. The other boxes keep the text they were filled with, which
        // is the condition for giving back their original bytes.
        d->txtCommand->setText(QString::fromUtf8("C:\\CAFÉ\\NEU.EXE"));
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), std::vector<std::string>{});
        QCOMPARE(w->storedCopy("Winsock.001"), "ws Caf\xe9");
        DeskFixture::run("SAVE");
        const core::ConfigReading saved = core::ReadConfigFile(path);
        QCOMPARE(saved.entries.size(), size_t(2));
        QCOMPARE(saved.entries[0].name, "Caf\xe9");
        // É was the single byte C9 in the old command and is now C3 89, because this box was typed
        // in. The name and the winsock path still have E9, so one record can hold both encodings.
        QCOMPARE(saved.entries[0].command, "C:\\CAF\xc3\x89\\NEU.EXE");
        QCOMPARE(saved.entries[0].winsockSource, winsock);
        QCOMPARE(saved.entries[1].name, kGruesse);
    }
};

// Supplies a main that creates the QApplication these widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFrmAddWinsock)
#include "test_frmAddWinsock.moc"
