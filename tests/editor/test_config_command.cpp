/*
 * Runs the manager's configuration commands (new, open, save, save as, default, a path) and the
 * closing of windows against files in a sandbox, then checks windows, slots, settings and file
 * bytes. A test usually writes a file, sets up scripted answers for message boxes and file
 * choosers, runs a command through DeskFixture and compares the global ConfigSlots and CurrentSlot
 * with what the window shows. The scripted objects have to exist before the command that may ask,
 * as it takes its answers from them. Slots are numbered from 1: ConfigSlots has size 1 while
 * nothing has been opened, and CurrentSlot is 0 when no configuration is open.
 */
#include "config_windows.h"
#include "manager/recent_files.h"
#include "manager/window_commands.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "quilldesk/startup.h"
#include "scripted_chooser.h"

#include <QElapsedTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>

using namespace manager;
using namespace platform;
using namespace platform::gui;

// "Grüße" as the Windows 95 program wrote it, in Windows-1252.
constexpr char kGruesse[] = {'G', 'r', '\xfc', '\xdf', 'e', '\0'};

// Slot flags follow the Visual Basic convention, -1 for true and 0 for false: Changed is -1 while
// a window holds unsaved edits, Free is -1 once its slot can be reused. The comparisons use these
// exact values, so a flag stored as 1 would fail.
class TestConfigCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> w;

    // Writes a configuration with two known applications into the sandbox and returns its path.
    // Tests rely on the names, the ids 001 and 002 and their order; passing another name gives a
    // second file with the same contents.
    std::string twoApps(const QString& name = "two.dat") {
        return w->config(name,
                         {DeskFixture::Entry("Alpha", "001"), DeskFixture::Entry("Beta", "002")});
    }
    // Copies the application list from the top row down, so a comparison checks the order of the
    // entries as well as their names.
    static QStringList Items(const editor::frmConfig* window) {
        QStringList items;
        for (int i = 0; i < window->lstWinsocks->count(); ++i)
            items << window->lstWinsocks->text(i);
        return items;
    }

  private slots:
    // Qt Test calls this once before the first test, while init and cleanup run around every test
    // and every data row. A failing QCOMPARE returns from the test at once, so the desk is torn
    // down in cleanup rather than at the end of each test.
    void initTestCase() { LoadAssets(); }
    void init() { w = std::make_unique<DeskFixture>(); }
    void cleanup() { w.reset(); }

    // A closed window's slot is handed out again before the array grows, and nothing of the old
    // window may show in the new one.
    void newTwiceCloseNewReusesSlotOne() {
        DeskFixture::run("NEW");
        DeskFixture::run("NEW");
        // Two windows give size 3, because index 0 is counted but holds no window.
        QCOMPARE(ConfigSlots.size(), size_t(3));
        QCOMPARE(CurrentSlot, 2);
        // A QPointer, because closing destroys the window: it turns null then, where a plain
        // pointer would dangle.
        QPointer<editor::frmConfig> first = DeskFixture::window(1);
        QCOMPARE(first->windowTitle(), QString("Untitled"));
        QCOMPARE(Tag(*first), QString("1"));
        first->txtName->setText("typed into the first");
        // Typing the name marked the slot as changed. Clearing the flag by hand lets the window
        // close without a question, though its text differs from an empty configuration.
        DeskFixture::slot(1).Changed = 0;

        ScriptedMsgBox noQuestion;
        QVERIFY(DeskFixture::close(first));
        QVERIFY(noQuestion.shown.empty());
        QVERIFY(first.isNull());

        DeskFixture::run("NEW");
        // Slot 1 was freed while slot 2 stayed in use, so the third NEW gets 1, and the size stays
        // at 3 instead of growing to 4.
        QCOMPARE(CurrentSlot, 1);
        QCOMPARE(ConfigSlots.size(), size_t(3));
        QCOMPARE(ConfigWindows.size(), size_t(3));
        editor::frmConfig* again = DeskFixture::window(1);
        QVERIFY(again != nullptr);
        QVERIFY(again->txtName->text().isEmpty());
        QCOMPARE(again->windowTitle(), QString("Untitled"));
        QCOMPARE(DeskFixture::slot(1).Changed, 0);
        QCOMPARE(w->openWindows(), 2);
    }

    // Opening through the chooser has to fill both the window and its slot: the list shows the
    // names, while the ids and commands are kept in the slot in the same order.
    void openShowsTheFile() {
        const std::string path = twoApps();
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(path)});
        DeskFixture::run("OPEN");
        editor::frmConfig* window = DeskFixture::current();
        QVERIFY(window != nullptr);
        QCOMPARE(window->windowTitle(), QString("two.dat"));
        QCOMPARE(window->txtName->text(), QString("Test"));
        QCOMPARE(Items(window), QStringList({"Alpha", "Beta"}));
        const ConfigSlot& slot = DeskFixture::slot(CurrentSlot);
        QCOMPARE(slot.FileName, path);
        QCOMPARE(slot.StoreIds, std::vector<std::string>({"001", "002"}));
        // Commands counts from 0, unlike the slots, so index 1 is Beta, the second entry.
        QCOMPARE(slot.Commands[1], std::string("C:\\APPS\\Beta.EXE"));
        QCOMPARE(slot.Changed, 0);
        // The button and the label exclude each other: this file is not the default, so the button
        // is offered and the label hidden. isVisibleTo asks about the widget's state relative to
        // its window, so the answer does not depend on the window itself being on screen.
        QVERIFY(window->cmdDefault->isVisibleTo(window));
        QVERIFY(!window->lblDefault->isVisibleTo(window));
        QVERIFY(w->main->Buttons("SAVE")->isEnabled());
    }

    // Opening a path that already has a window reads the file again into that window, and unsaved
    // edits are dropped without a question.
    void openingAnOpenFileReplacesItsContents() {
        const std::string path = twoApps();
        DeskFixture::run(QString::fromStdString(path));
        editor::frmConfig* window = DeskFixture::current();
        window->txtName->setText("changed, not saved");
        QCOMPARE(DeskFixture::slot(1).Changed, -1);
        // The file is rewritten under the same path with another name, entry and id, so contents
        // read afresh can be told from contents merely kept.
        w->config("two.dat", {DeskFixture::Entry("Gamma", "007")}, "Rewritten");

        ScriptedMsgBox person;
        DeskFixture::run(QString::fromStdString(path));
        QVERIFY(person.shown.empty());
        // The same window object and a size of 2 show that no second window or slot was made for
        // the path.
        QCOMPARE(DeskFixture::current(), window);
        QCOMPARE(w->openWindows(), 1);
        QCOMPARE(ConfigSlots.size(), size_t(2));
        QCOMPARE(Items(window), QStringList({"Gamma"}));
        QCOMPARE(window->txtName->text(), QString("Rewritten"));
        QCOMPARE(DeskFixture::slot(1).StoreIds, std::vector<std::string>({"007"}));
        QCOMPARE(DeskFixture::slot(1).Changed, 0);
    }

    // A missing file is passed over in silence, unlike one that exists but cannot be read, which
    // brings up a message.
    void aPathThatNamesNoFileChangesNothing() {
        ScriptedMsgBox person;
        DeskFixture::run(w->box.path("missing.dat"));
        QVERIFY(person.shown.empty());
        QCOMPARE(ConfigSlots.size(), size_t(1));
        QCOMPARE(w->openWindows(), 0);
    }

    // A cancelled save must leave the configuration as it was: untitled, without a file name and
    // still marked as changed, so that closing it later asks again.
    void saveUntitledAndCancel() {
        DeskFixture::run("NEW");
        DeskFixture::current()->txtName->setText("Mine");
        ScriptedFileChooser chooser({ScriptedFileChooser::Cancel()});
        DeskFixture::run("SAVE");
        QCOMPARE(chooser.shown.size(), size_t(1));
        QVERIFY(chooser.shown[0].save);
        QCOMPARE(DeskFixture::current()->windowTitle(), QString("Untitled"));
        QVERIFY(DeskFixture::slot(1).FileName.empty());
        QCOMPARE(DeskFixture::slot(1).Changed, -1);
        // Looks for any .dat file in the sandbox, since a file written under some other name would
        // be a failure too.
        QVERIFY(QDir(w->box.dir.path()).entryList({"*.dat"}).isEmpty());
    }

    void saveUntitledWritesTheFile() {
        DeskFixture::run("NEW");
        DeskFixture::current()->txtName->setText("Mine");
        const std::string path = w->box.file("mine.dat");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(path)});
        DeskFixture::run("SAVE");
        QCOMPARE(DeskFixture::current()->windowTitle(), QString("mine.dat"));
        QCOMPARE(DeskFixture::slot(1).FileName, path);
        QCOMPARE(DeskFixture::slot(1).Changed, 0);
        // Reads the file back with the core reader, so the check covers what is on disk rather
        // than what the window shows. Error 0 means that it was read.
        const core::ConfigReading reading = core::ReadConfigFile(path);
        QCOMPARE(reading.error, 0);
        QCOMPARE(reading.name, std::string("Mine"));
        QVERIFY(reading.entries.empty());
        // A titled configuration saves without a dialog.
        DeskFixture::current()->txtName->setText("Renamed");
        DeskFixture::run("save");
        // The count is still the 1 from the first save, so the second one asked for no name. It
        // also shows that the command word works in lower case.
        QCOMPARE(chooser.shown.size(), size_t(1));
        QCOMPARE(core::ReadConfigFile(path).name, std::string("Renamed"));
    }

    // Save As moves the window to the new file and leaves the old file and the default setting
    // alone.
    void saveAsRenamesAndKeepsTheMarker() {
        const std::string path = twoApps();
        DeskFixture::setDefault(path);
        DeskFixture::run(QString::fromStdString(path));
        editor::frmConfig* window = DeskFixture::current();
        QVERIFY(window->lblDefault->isVisibleTo(window));
        const QByteArray before = Sandbox::read(path);
        const std::string renamed = w->box.file("renamed.dat");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(renamed)});
        DeskFixture::run("SaveAs");
        QCOMPARE(chooser.shown.size(), size_t(1));
        QCOMPARE(window->windowTitle(), QString("renamed.dat"));
        QCOMPARE(DeskFixture::slot(1).FileName, renamed);
        // Nothing was edited, so the copy has to equal the original byte for byte, and the
        // original itself must be untouched.
        QCOMPARE(Sandbox::read(renamed), before);
        QCOMPARE(Sandbox::read(path), before);
        // The marker belongs to the window and is not worked out again on Save As: it stays
        // although the window now shows renamed.dat and the setting, checked below, still names
        // two.dat.
        QVERIFY(window->lblDefault->isVisibleTo(window));
        QVERIFY(!window->cmdDefault->isVisibleTo(window));
        QCOMPARE(DeskFixture::defaultSetting(), path);
    }

    // With no window open there is nothing to save, so neither command may get as far as showing a
    // chooser.
    void saveWithNothingOpenDoesNothing() {
        ScriptedFileChooser chooser;
        DeskFixture::run("SAVE");
        DeskFixture::run("SAVEAS");
        QVERIFY(chooser.shown.empty());
        QVERIFY(!w->main->Buttons("SAVE")->isEnabled());
    }

    void aFailedWriteKeepsTheChanges() {
        DeskFixture::run("NEW");
        DeskFixture::current()->txtName->setText("Mine");
        // The folder in this path is never created, so the write fails after the name has been
        // chosen, and the message carries error 76.
        const std::string nowhere = w->box.file("no such folder/mine.dat");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(nowhere)});
        ScriptedMsgBox person;
        DeskFixture::run("SAVE");
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Configuration Not Saved"));
        QCOMPARE(person.shown[0].style, vbOKOnly + vbExclamation);
        QVERIFY(QString::fromStdString(person.shown[0].text).contains("Error 76: Path not found."));
        // The chosen name is adopted only when the write succeeds. Otherwise the window would
        // carry the title of a file that does not exist, and the changed flag would be lost.
        QVERIFY(DeskFixture::slot(1).FileName.empty());
        QCOMPARE(DeskFixture::slot(1).Changed, -1);
        QCOMPARE(DeskFixture::current()->windowTitle(), QString("Untitled"));
    }

    void theDefaultFileShowsItsMarker() {
        const std::string path = twoApps();
        const std::string other = twoApps("other.dat");
        DeskFixture::setDefault(path);
        // Opens a file that is not the default first, so the test can tell that DEFAULT opens a
        // window of its own and that only this one gets the marker.
        DeskFixture::run(QString::fromStdString(other));
        editor::frmConfig* otherWindow = DeskFixture::current();
        DeskFixture::run("DEFAULT");
        editor::frmConfig* defaultWindow = DeskFixture::current();
        QVERIFY(defaultWindow != otherWindow);
        QCOMPARE(defaultWindow->windowTitle(), QString("two.dat"));
        QVERIFY(defaultWindow->lblDefault->isVisibleTo(defaultWindow));
        QVERIFY(!defaultWindow->cmdDefault->isVisibleTo(defaultWindow));
        QVERIFY(otherWindow->cmdDefault->isVisibleTo(otherWindow));
        QVERIFY(!otherWindow->lblDefault->isVisibleTo(otherWindow));
    }

    // Each row is an answer to the question and whether a configuration is open afterwards; only
    // Yes goes on to the file chooser.
    void defaultWithTheStoredFileDeleted_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Yes opens the chosen file") << int(vbYes) << true;
        QTest::newRow("No ends") << int(vbNo) << false;
        QTest::newRow("Cancel ends") << int(vbCancel) << false;
    }
    void defaultWithTheStoredFileDeleted() {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        const std::string path = twoApps();
        // This file is never written, so the setting names something that does not exist.
        DeskFixture::setDefault(w->box.file("deleted.dat"));
        ScriptedMsgBox person({answer});
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(path)});
        DeskFixture::run("DEFAULT");
        // The stale setting is forgotten whatever the answer, No and Cancel included.
        QCOMPARE(DeskFixture::defaultSetting(), std::string());
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("No Default Configuration"));
        QCOMPARE(person.shown[0].style, 35);
        QCOMPARE(person.shown[0].text,
                 std::string("There is no default configuration. Would you like to open a "
                             "regular configuration instead?"));
        QCOMPARE(chooser.shown.size(), size_t(opened ? 1 : 0));
        QCOMPARE(w->openWindows(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(DeskFixture::slot(1).FileName, path);
    }

    // Forgetting the default whose file is gone and adding the file then opened to the recent
    // list are two settings writes of one command: behind a settings folder held elsewhere they
    // wait one bound in all, and the file still opens.
    void defaultBehindAHeldSettingsFolderWaitsOneBound() {
        const std::string path = twoApps();
        const std::string gone = w->box.file("deleted.dat");
        // Stored before the lock is taken, since this is a settings write as well and would
        // otherwise have to wait for the folder itself.
        DeskFixture::setDefault(gone);
        const std::string settingsFolder = w->box.file("config");
        // flock locks belong to the open file description, so this separate open of the folder
        // conflicts with the program's own lock even though both are in one process. The
        // Descriptor holds the lock until the test ends.
        const Descriptor other(::open(settingsFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QCOMPARE(::flock(other.Get(), LOCK_EX), 0);
        ScriptedMsgBox person({vbYes});
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(path)});
        QElapsedTimer took;
        took.start();
        DeskFixture::run("DEFAULT");
        // Taken straight after the command, so the time spent in the checks below does not count.
        const qint64 elapsed = took.elapsed();
        // The lower limit shows that the command did meet the lock; the upper one rules out a wait
        // for each write. If the bound were 1000 ms, 1000 to 1499 would pass, while two waits in a
        // row would take 2000 and fail.
        QVERIFY2(elapsed >= FolderLock::kWaitMs && elapsed < FolderLock::kWaitMs * 3 / 2,
                 qPrintable(QString::number(elapsed) + " ms"));
        QCOMPARE(w->openWindows(), 1);
        QCOMPARE(DeskFixture::slot(1).FileName, path);
        // Neither write got through: the default still names the deleted file, and the recent list
        // gives back the fallback passed to GetSetting. Only the settings are lost, as the window
        // opened all the same.
        QCOMPARE(DeskFixture::defaultSetting(), gone);
        QCOMPARE(GetSetting(kAppKey, "RecentFiles", "1", "(none)"), std::string("(none)"));
    }

    // A default that was never set leads to the same question as one whose file is gone.
    void defaultWithNoSettingAsks() {
        ScriptedMsgBox person({vbNo});
        DeskFixture::run("DEFAULT");
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("No Default Configuration"));
        QCOMPARE(w->openWindows(), 0);
    }

    // Pairs a command with the action it should cause. Matching ignores case and looks only at the
    // start, so "News of the day" counts as NEW, while "/tmp/NEW.dat" is a path because the word
    // is not at its beginning. SAVEAS also begins with SAVE, so the longer word has to win.
    void wordsAreRecognisedByTheirBeginning_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("seen");
        QTest::newRow("NEW") << "NEW"
                             << "new";
        QTest::newRow("new") << "new"
                             << "new";
        QTest::newRow("News of the day") << "News of the day"
                                         << "new";
        QTest::newRow("nEwT") << "nEwT"
                              << "new";
        QTest::newRow("OPEN") << "OPEN"
                              << "open";
        QTest::newRow("opener") << "opener"
                                << "open";
        QTest::newRow("DEFAULT") << "DEFAULT"
                                 << "default";
        QTest::newRow("defaults") << "defaults"
                                  << "default";
        QTest::newRow("SAVE") << "SAVE"
                              << "save";
        QTest::newRow("saved") << "saved"
                               << "save";
        QTest::newRow("SAVEAS") << "SAVEAS"
                                << "save as";
        QTest::newRow("saveas2") << "saveas2"
                                 << "save as";
        // With the blank, the text no longer begins with "saveas" but still begins with "save", so
        // it is a plain save.
        QTest::newRow("Save As, a blank between") << "Save As"
                                                  << "save";
        QTest::newRow("NE is no word") << "NE"
                                       << "path";
        QTest::newRow("a path") << "/tmp/NEW.dat"
                                << "path";
    }
    // Finds out which action ran from the traces it leaves. The starting point, one titled window
    // with unsaved changes and no default set, is chosen so that the actions leave different
    // traces.
    void wordsAreRecognisedByTheirBeginning() {
        QFETCH(QString, command);
        QFETCH(QString, seen);
        DeskFixture::run(QString::fromStdString(twoApps()));
        DeskFixture::current()->txtName->setText("changed");
        ScriptedMsgBox person({vbNo});
        ScriptedFileChooser chooser;
        DeskFixture::run(command);
        // The result when nothing below applies: no window, no question, no chooser and the change
        // still pending, which is what a path that names no file leaves behind.
        QString what = "path";
        // NEW adds a second window, DEFAULT asks its question, OPEN and SAVEAS show a chooser and
        // differ in its save flag, and SAVE writes the titled file without a dialog and clears
        // Changed.
        if (w->openWindows() == 2)
            what = "new";
        else if (!person.shown.empty())
            what = QString::fromStdString(person.shown[0].title) == "No Default Configuration"
                       ? "default"
                       : "?";
        else if (!chooser.shown.empty())
            what = chooser.shown[0].save ? "save as" : "open";
        else if (DeskFixture::slot(1).Changed == 0)
            what = "save";
        QCOMPARE(what, seen);
    }

    // The file exists but holds no bytes, so the reading fails at the start. The message has to
    // name the file, and no slot may be left behind for a window that never opened.
    void anUnreadableFileTellsAndTakesNoSlot() {
        const std::string empty = w->box.file("empty.dat");
        Sandbox::write(empty, {});
        ScriptedMsgBox person;
        DeskFixture::run(QString::fromStdString(empty));
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Configuration Not Opened"));
        QVERIFY(
            QString::fromStdString(person.shown[0].text).contains(QString::fromStdString(empty)));
        QVERIFY(QString::fromStdString(person.shown[0].text).contains("Error 62"));
        QCOMPARE(ConfigSlots.size(), size_t(1));
        QCOMPARE(w->openWindows(), 0);
        QCOMPARE(CurrentSlot, 0);
    }

    // What is no regular file, or is over the bound, is refused with the reason, and no window
    // opens; a pipe or a device once did nothing at all, a huge file was read whole.
    void noConfigurationFileIsRefusedWithItsReason_data() {
        // An empty nonFile means a regular file of sparseSize bytes; otherwise it names the kind
        // of thing to put at the path.
        QTest::addColumn<QString>("nonFile");
        QTest::addColumn<qint64>("sparseSize");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pipe") << "pipe" << qint64(0) << "not a regular file";
        QTest::newRow("link to /dev/zero") << "device" << qint64(0) << "not a regular file";
        // The shift is done in 64 bits because 2 << 30 is 2147483648, one more than a 32-bit int
        // can hold. The size is four times the bound, and as the file is sparse it needs hardly
        // any disk space.
        QTest::newRow("2 GB of zero bytes") << "" << (qint64(2) << 30) << "larger than 512 MB";
    }
    void noConfigurationFileIsRefusedWithItsReason() {
        QFETCH(QString, nonFile);
        QFETCH(qint64, sparseSize);
        QFETCH(QString, reason);
        const std::string path = w->box.file("hostile.dat");
        if (nonFile.isEmpty())
            Sandbox::writeSparse(path, {}, sparseSize);
        else
            Sandbox::putNonFile(path, nonFile);
        ScriptedMsgBox person;
        DeskFixture::run(QString::fromStdString(path));
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Configuration Not Opened"));
        const QString text = QString::fromStdString(person.shown[0].text);
        QVERIFY(text.contains(QString::fromStdString(path)));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QCOMPARE(ConfigSlots.size(), size_t(1));
        QCOMPARE(w->openWindows(), 0);
    }

    // Opening again must read the file completely before it touches the window. Here the file is
    // emptied after the first open, so a window cleared before the reading would lose Alpha and
    // Beta.
    void anUnreadableFileLeavesItsOpenWindowAsItWas() {
        const std::string path = twoApps();
        DeskFixture::run(QString::fromStdString(path));
        Sandbox::write(path, {});
        ScriptedMsgBox person;
        DeskFixture::run(QString::fromStdString(path));
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(Items(DeskFixture::window(1)), QStringList({"Alpha", "Beta"}));
        QCOMPARE(DeskFixture::slot(1).StoreIds, std::vector<std::string>({"001", "002"}));
    }

    void aFileCutShortOpensWhatWasWhole() {
        const std::string path = w->box.file("cut.dat");
        // The header and Alpha are whole, while Beta stops after two of its five fields. Alpha is
        // therefore shown, Beta is dropped, and a message tells of the damage.
        Sandbox::write(path,
                       "\"Cut\",\"VER: 1.1.001\"\r\n\"Alpha\",\"a.exe\",\"w.dll\",\"001\",\"\"\r\n"
                       "\"Beta\",\"b.exe\"");
        ScriptedMsgBox person;
        DeskFixture::run(QString::fromStdString(path));
        QCOMPARE(Items(DeskFixture::current()), QStringList({"Alpha"}));
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Configuration Damaged"));
        // The window shows less than the file holds, yet it does not count as changed, so closing
        // it does not offer to save.
        QCOMPARE(DeskFixture::slot(1).Changed, 0);
    }

    void anOldFileIsOfferedForConversion() {
        const std::string path = w->box.file("old.dat");
        // The old form has no version in the header and four fields to an entry instead of five.
        Sandbox::write(path, "\"Old\"\r\n\"Alpha\",\"a.exe\",\"C:\\W.DLL\",\"004\"\r\n");
        ScriptedMsgBox person({vbYes});
        DeskFixture::run(QString::fromStdString(path));
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Incorrect Version"));
        editor::frmConfig* window = DeskFixture::current();
        QVERIFY(window != nullptr);
        QCOMPARE(window->txtName->text(), QString("Old"));
        QCOMPARE(Items(window), QStringList({"Alpha"}));
        QCOMPARE(DeskFixture::slot(1).StoreIds, std::vector<std::string>({"004"}));
        // Answering Yes converts the file on disk as well, not just what the window shows: the
        // header now carries the version.
        QVERIFY(Sandbox::read(path).startsWith("\"Old\",\"VER: 1.1.001\""));
    }

    // Both rows end without a window, but for different reasons: an old file is refused because
    // the conversion is declined, an unknown version is refused even though the answer is Yes.
    void aFileTheVersionGateStopsIsNotOpened_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("told");
        QTest::newRow("old version, conversion declined")
            << QByteArray("\"Old\"\r\n\"Alpha\",\"a.exe\",\"C:\\W.DLL\",\"004\"\r\n") << int(vbNo)
            << "older version";
        QTest::newRow("a version neither known one")
            << QByteArray("\"New\",\"VER: 2.0.001\"\r\n\"Alpha\",\"a.exe\",\"w\",\"004\",\"\"\r\n")
            << int(vbYes) << "does not know";
    }
    void aFileTheVersionGateStopsIsNotOpened() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, answer);
        QFETCH(QString, told);
        const std::string path = w->box.file("gate.dat");
        Sandbox::write(path, bytes);
        ScriptedMsgBox person({answer});
        DeskFixture::run(QString::fromStdString(path));
        // Two messages in a fixed order: first the one about the version, then the one saying that
        // the file was not opened and why.
        QCOMPARE(person.shown.size(), size_t(2));
        QCOMPARE(person.shown[0].title, std::string("Incorrect Version"));
        QCOMPARE(person.shown[1].title, std::string("Configuration Not Opened"));
        QVERIFY(QString::fromStdString(person.shown[1].text).contains(told));
        // A refused file must not be converted or otherwise rewritten.
        QCOMPARE(Sandbox::read(path), bytes);
        QCOMPARE(w->openWindows(), 0);
        QCOMPARE(ConfigSlots.size(), size_t(1));
    }

    // Position 1 is the file opened last; opening the second one pushes the first down to 2.
    void openingPutsTheFileAtTheTopOfTheRecentList() {
        const std::string first = twoApps();
        const std::string second = twoApps("second.dat");
        DeskFixture::run(QString::fromStdString(first));
        DeskFixture::run(QString::fromStdString(second));
        QCOMPARE(GetSetting(kAppKey, "RecentFiles", "1", ""), second);
        QCOMPARE(GetSetting(kAppKey, "RecentFiles", "2", ""), first);
    }

    // Text that is not UTF-8 (Windows-1252 from the Windows 95 program, or bytes that fit no
    // encoding) shows as Windows-1252; opened and saved unchanged, the file keeps every byte.
    void eightBitTextComesBackByteForByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Windows-1252 e acute") << QByteArray("Caf\xe9") << QString::fromUtf8("Café");
        // kGruesse is spelled out character by character because in a string literal the e after
        // \xdf would be read as another hexadecimal digit of the escape. Its closing zero lets it
        // be used as an ordinary C string.
        QTest::newRow("Windows-1252 u umlaut, sharp s")
            << QByteArray(kGruesse) << QString::fromUtf8("Grüße");
        QTest::newRow("Windows-1252 euro and curly quotes")
            << QByteArray("\x80 5, \x93ok\x94") << QString::fromUtf8("€ 5, “ok”");
        // Windows-1252 assigns no character to 0x81, so it is shown as the control character
        // U+0081, which can be turned back into the same byte.
        QTest::newRow("a byte Windows-1252 leaves out")
            << QByteArray("A\x81") << QString::fromUtf16(u"A\u0081");
        // 0xC3 opens a two-byte UTF-8 sequence, but nothing follows it. The text is therefore not
        // UTF-8 and is read as Windows-1252, where 0xC3 is Ã.
        QTest::newRow("UTF-8 cut short") << QByteArray("Caf\xc3") << QString::fromUtf8("CafÃ");
        // These three bytes would encode the surrogate U+D800, which UTF-8 forbids, so they are
        // shown one by one: 0xED as í, 0xA0 as a no-break space and 0x80 as €.
        QTest::newRow("a UTF-16 half in UTF-8")
            << QByteArray("\xed\xa0\x80") << QString::fromUtf8("í\u00a0€");
        // The counterpart to the rows above: valid UTF-8 must be decoded as such, giving é and not
        // the two characters Ã©.
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9") << QString::fromUtf8("Café");
    }
    // Puts the bytes into the configuration's name and into every field of the first entry but the
    // id, so that a field re-encoded on saving shows up in the comparison of the whole file.
    void eightBitTextComesBackByteForByte() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const std::string text = bytes.toStdString();
        const std::string path =
            w->config("eight.dat",
                      {{text, "C:\\" + text + ".EXE", "C:\\" + text + "\\WINSOCK.DLL", "001", text},
                       DeskFixture::Entry("Plain", "002")},
                      text);
        const QByteArray before = Sandbox::read(path);
        DeskFixture::run(QString::fromStdString(path));
        editor::frmConfig* window = DeskFixture::current();
        QCOMPARE(window->txtName->text(), shown);
        QCOMPARE(Items(window), QStringList({shown, "Plain"}));
        DeskFixture::run("SAVE");
        QCOMPARE(Sandbox::read(path), before);
    }

    // What the user typed is written as UTF-8; the fields left alone keep their bytes.
    void aTypedNameIsWrittenAsUtf8() {
        const std::string path =
            w->config("eight.dat", {DeskFixture::Entry(kGruesse, "001")}, "Caf\xe9");
        DeskFixture::run(QString::fromStdString(path));
        editor::frmConfig* window = DeskFixture::current();
        // Selects the old name so that the first key replaces it instead of adding to it.
        window->txtName->selectAll();
        QTest::keyClicks(window->txtName, "Cr");
        // The è is sent as a key event with its text given explicitly, between the plain letters
        // typed by keyClicks.
        QTest::sendKeyEvent(QTest::Click, window->txtName, Qt::Key_Egrave, QString::fromUtf8("è"),
                            Qt::NoModifier);
        QTest::keyClicks(window->txtName, "me");
        QCOMPARE(window->txtName->text(), QString::fromUtf8("Crème"));
        DeskFixture::run("SAVE");
        const core::ConfigReading saved = core::ReadConfigFile(path);
        QCOMPARE(saved.name, "Cr\xc3\xa8me");
        // Only the name was edited. The entry must still hold the single bytes 0xFC and 0xDF, so
        // one file can now contain both encodings.
        QCOMPARE(saved.entries,
                 std::vector<core::ApplicationEntry>({DeskFixture::Entry(kGruesse, "001")}));
        // The caption is the part after the last backslash, and a byte that is not UTF-8 is shown
        // as Windows-1252 there too.
        QCOMPARE(editor::ConfigCaption("C:\\CONFIGS\\Caf\xe9.dat"), QString::fromUtf8("Café.dat"));
    }

    // A path is the bytes that name the file, from the setting, the recent-file list or the
    // open dialog to the open: one that is not UTF-8 is not re-encoded on the way, which would
    // name no file.
    void eightBitPathsReachTheOpen_data() {
        // Three ways to a file times two spellings of its name make six rows. The spellings look
        // the same on screen but are different files on disk, 0xE9 against 0xC3 0xA9.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("fileName");
        for (const char* from : {"Default", "recent file", "open dialog"}) {
            QTest::addRow("%s, Windows-1252", from) << from << QByteArray("Caf\xe9.dat");
            QTest::addRow("%s, UTF-8", from) << from << QByteArray("Caf\xc3\xa9.dat");
        }
    }
    void eightBitPathsReachTheOpen() {
        QFETCH(QString, from);
        QFETCH(QByteArray, fileName);
        // The name is joined on as a std::string, so its bytes go into the path without a detour
        // through QString.
        const std::string path = w->box.file(".") + "/" + fileName.toStdString();
        QCOMPARE(core::WriteConfigFile(path, "Caf\xe9", {DeskFixture::Entry(kGruesse, "001")}), 0);
        // Scripted for every row, but only the OPEN branch asks for it; the other two take the
        // path from a setting.
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(path)});
        ScriptedMsgBox person;
        if (from == "Default") {
            DeskFixture::setDefault(path);
            DeskFixture::run("DEFAULT");
        } else if (from == "recent file") {
            QCOMPARE(SaveSetting(kAppKey, "RecentFiles", "1", path), 0);
            RecentFileClick(1);
        } else {
            DeskFixture::run("OPEN");
        }
        QVERIFY(person.shown.empty());
        editor::frmConfig* window = DeskFixture::current();
        QVERIFY(window != nullptr);
        QCOMPARE(DeskFixture::slot(CurrentSlot).FileName, path);
        QCOMPARE(Items(window), QStringList{QString::fromUtf8("Grüße")});
        // Whichever way the file was opened, its path has to stand in the recent list with the
        // same bytes.
        QCOMPARE(GetSetting(kAppKey, "RecentFiles", "1", ""), path);
        QCOMPARE(DeskFixture::defaultSetting(), from == "Default" ? path : "(missing)");
    }

    // Fields in the file are enclosed in double quotes, so a name containing one is refused. The
    // refusal comes before anything is written: the old file stays whole and the change stays
    // pending.
    void aNameTheFormatCannotHoldIsNotSaved() {
        const std::string path = twoApps();
        const QByteArray before = Sandbox::read(path);
        DeskFixture::run(QString::fromStdString(path));
        DeskFixture::current()->txtName->setText("The \"best\" one");
        ScriptedMsgBox person;
        DeskFixture::run("SAVE");
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Configuration Not Saved"));
        QVERIFY(QString::fromStdString(person.shown[0].text).contains("double quote"));
        QCOMPARE(Sandbox::read(path), before);
        QCOMPARE(DeskFixture::slot(1).Changed, -1);
    }

    // Yes leads into a normal save, which for an untitled configuration needs the chooser.
    // Cancelling there has to cancel the closing too, or the edits the user wanted to save would
    // be lost.
    void closingAChangedWindowYesThenCancelKeepsIt() {
        DeskFixture::run("NEW");
        editor::frmConfig* window = DeskFixture::current();
        window->txtName->setText("Unsaved");
        ScriptedMsgBox person({vbYes});
        ScriptedFileChooser chooser({ScriptedFileChooser::Cancel()});
        QVERIFY(!DeskFixture::close(window));
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Save Changes"));
        QCOMPARE(person.shown[0].text, std::string("Save changes to Untitled?"));
        QCOMPARE(person.shown[0].style, 35);
        QCOMPARE(chooser.shown.size(), size_t(1));
        QCOMPARE(DeskFixture::window(1), window);
        QVERIFY(WindowOpen(window));
        QCOMPARE(DeskFixture::slot(1).Changed, -1);
        // Still 0, so the slot is in use and NEW may not hand it to another window.
        QCOMPARE(DeskFixture::slot(1).Free, 0);
    }

    // The same path with a name chosen: the file is written first, then the window is destroyed
    // and its slot marked as free.
    void closingAChangedWindowYesSaves() {
        DeskFixture::run("NEW");
        QPointer<editor::frmConfig> window = DeskFixture::current();
        window->txtName->setText("Kept");
        const std::string path = w->box.file("kept.dat");
        ScriptedMsgBox person({vbYes});
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(path)});
        QVERIFY(DeskFixture::close(window));
        QVERIFY(window.isNull());
        QCOMPARE(core::ReadConfigFile(path).name, std::string("Kept"));
        QCOMPARE(DeskFixture::slot(1).Free, -1);
    }

    void theLastWindowClosingDisablesSave() {
        DeskFixture::run("NEW");
        DeskFixture::run("NEW");
        QVERIFY(w->main->Buttons("SAVE")->isEnabled());
        // Closes the current window while another is open, so CurrentSlot must not fall to 0 and
        // SAVE has to stay enabled until the last window has gone.
        QVERIFY(DeskFixture::close(DeskFixture::window(2)));
        QVERIFY(w->main->Buttons("SAVE")->isEnabled());
        QVERIFY(CurrentSlot != 0);
        QVERIFY(DeskFixture::close(DeskFixture::window(1)));
        QVERIFY(!w->main->Buttons("SAVE")->isEnabled());
        QCOMPARE(CurrentSlot, 0);
    }

    void activationMakesTheWindowCurrent() {
        DeskFixture::run("NEW");
        DeskFixture::run("NEW");
        QCOMPARE(CurrentSlot, 2);
        // The MDI area activates its own subwindows, not the form inside, hence the cast of
        // Outer(). Slot 2 was current, so the change to 1 can only come from the activation.
        w->main->mdiArea->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(DeskFixture::window(1)->Outer()));
        QCOMPARE(CurrentSlot, 1);
    }

    void exitWithUnsavedChangesAndCancelKeepsEverything() {
        DeskFixture::run("NEW");
        DeskFixture::current()->txtName->setText("first, changed");
        DeskFixture::run("NEW");
        DeskFixture::current()->txtName->setText("second, changed");
        // No for the first, Cancel for the second: the first stays open and keeps its slot.
        ScriptedMsgBox person({vbNo, vbCancel});
        w->main->mnu_Exit->trigger();
        // Destroys whatever the exit unloaded, so that the checks below would find a window that
        // was wrongly closed missing.
        DestroyUnloadedWindows();
        QCOMPARE(person.shown.size(), size_t(2));
        QVERIFY(!w->main.isNull());
        QVERIFY(w->main->isVisible());
        QCOMPARE(w->openWindows(), 2);
        QCOMPARE(DeskFixture::slot(1).Free, 0);
        QCOMPARE(DeskFixture::slot(1).Changed, -1);
        // If the No had already freed slot 1, this NEW would get 1; getting 3 shows that both
        // slots are still taken.
        DeskFixture::run("NEW");
        QCOMPARE(CurrentSlot, 3);
    }

    // A cancelled chooser has to stop the exit just as a Cancel in the question does.
    void exitWithYesAndACancelledSaveStaysOpen() {
        DeskFixture::run("NEW");
        DeskFixture::current()->txtName->setText("changed");
        ScriptedMsgBox person({vbYes});
        ScriptedFileChooser chooser({ScriptedFileChooser::Cancel()});
        w->main->mnu_Exit->trigger();
        DestroyUnloadedWindows();
        QVERIFY(!w->main.isNull());
        QCOMPARE(w->openWindows(), 1);
        QCOMPARE(DeskFixture::slot(1).Changed, -1);
    }

    void closeAllAsksTheChangedWindowAndFreesEverySlot() {
        DeskFixture::run("NEW");
        DeskFixture::run("NEW");
        DeskFixture::current()->txtName->setText("changed");
        // One answer is enough: the first window is unchanged and closes without asking.
        ScriptedMsgBox person({vbNo});
        CloseAll();
        DestroyUnloadedWindows();
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Save Changes"));
        QCOMPARE(w->openWindows(), 0);
        QCOMPARE(CurrentSlot, 0);
        QVERIFY(!w->main->Buttons("SAVE")->isEnabled());
        // Starting again at slot 1 shows that the slots were freed and not just their windows
        // closed.
        DeskFixture::run("NEW");
        QCOMPARE(CurrentSlot, 1);
    }

    // Goes through the program's real start instead of the fixture, to check that the menu entry
    // reaches the same NEW command.
    void theStartUpConnectsTheFileMenu() {
        // The fixture's desk has to go first, as Main sets up a main window of its own. The new
        // Sandbox takes over for the rest of the test, and cleanup later finds w already empty.
        w.reset();
        Sandbox box;
        quilldesk::Main();
        Shell* shell = BoundShell();
        QVERIFY(shell != nullptr);
        auto* main = qobject_cast<mdiMain*>(&shell->Window());
        QVERIFY(main != nullptr);
        main->mnu_Config(1)->trigger();
        QVERIFY(DeskFixture::current() != nullptr);
        QCOMPARE(DeskFixture::current()->windowTitle(), QString("Untitled"));
        QCOMPARE(MousePointer(), int(vbDefault));
        // These windows were made by Main and do not belong to w, so cleanup would not remove
        // them. They are unloaded here, while the local sandbox still exists.
        UnloadAllWindows();
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The .moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestConfigCommand)
#include "test_config_command.moc"
