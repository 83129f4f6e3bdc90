/*
 * Checks the open and save dialogs and the help requests, for the most part by swapping the
 * chooser, the message box and the help viewer for scripted ones that record what they were given.
 * Tests of the real file chooser queue a timer callback first, because the dialog call blocks
 * until that callback has closed the chooser. A dialog failure ends the process, so it is provoked
 * in a forked child that leaves a report file for the parent to compare. The fixture makes a new
 * sandbox and main window for a test, and takes them down in the reverse order.
 */
#include "manager/file_dialogs.h"
#include "manager/help_commands.h"
#include "manager/mdiMain.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/pointer.h"
#include "sandbox.h"
#include "scripted_chooser.h"
#include "windows_fixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

using namespace manager;
using namespace platform;
using namespace platform::gui;

namespace {

using Dialog = std::string (*)(const std::string&);

// Path of the report file. It is global because a function given to atexit takes no arguments, and
// it is set in the child process alone.
std::string endedMark;

// The program's end passes through exit(), which leaves its mark after the message.
void MarkEnded() {
    // Appending keeps the message that the responder wrote before, so the order of the parts in
    // the report is the order in which things happened.
    QFile out(QString::fromStdString(endedMark));
    if (out.open(QIODevice::Append))
        out.write("|ended");
}

// Runs the dialog in a child process whose chooser fails with the error, and gives what it left
// ("title|style|text|ended" once it showed its message and ended) and its exit status.
std::pair<QByteArray, int> RunFailingDialog(Dialog dialog, int error, const std::string& report) {
    // The child starts with a copy of the parent's memory, the main window from init included, so
    // the exit handler, chooser and responder it installs do not reach the parent.
    const pid_t child = fork();
    if (child == 0) {
        endedMark = report;
        // The handler runs on exit() but not on _exit(), so the mark in the report tells the two
        // ways of ending apart.
        std::atexit(MarkEnded);
        ScriptedFileChooser chooser({FileChoice{false, {}, error}});
        // The reference to report stays valid although the process ends inside the dialog call,
        // since this function's frame is still on the stack then.
        SetMsgBoxResponder([&report](const Message& message) {
            Sandbox::write(report, QByteArray::fromStdString(message.title + "|" +
                                                             std::to_string(message.style) + "|" +
                                                             message.text));
            return static_cast<int>(vbOK);
        });
        dialog("DAT");
        // Reached only if the dialog returns instead of ending the process. The status 99 differs
        // from EXIT_FAILURE, and leaving by _exit() adds no mark and keeps the child from going
        // back into the test runner and running the remaining tests a second time.
        _exit(99);
    }
    int status = 0;
    // The report is read after the child has ended, so it is complete. A child killed by a signal
    // has no exit status and gives -1.
    waitpid(child, &status, 0);
    return {Sandbox::read(report), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The entries of the chooser's folder that can be chosen, by name, once the folder has been read
// to the end (every one of its entries, shown or not, is in the file model).
QStringList ChoosableEntries(QFileDialog& chooser, int entries) {
    // This is the object name Qt gives the list inside its own file dialog; a native dialog has no
    // such child. The text returned below then shows up in the caller's failed comparison.
    auto* view = chooser.findChild<QListView*>("listView");
    if (view == nullptr)
        return {"(no list)"};
    QAbstractItemModel* shown = view->model();
    // With a proxy in place the view's model holds the filtered rows, which cannot tell whether
    // the folder has been read to its end. The count is therefore taken from the model behind the
    // proxy, with the root index mapped to it; without a proxy the view's model serves for both.
    QAbstractItemModel* files = chooser.proxyModel() ? chooser.proxyModel()->sourceModel() : shown;
    const QModelIndex folder = chooser.proxyModel()
                                   ? chooser.proxyModel()->mapToSource(view->rootIndex())
                                   : view->rootIndex();
    // Qt reads folders in the background and adds the rows through the event loop, which qWaitFor
    // keeps running. A timeout only warns, and the names found so far are still returned for the
    // caller to compare.
    if (!QTest::qWaitFor([&] { return files->rowCount(folder) == entries; }))
        qWarning("the chooser's file model holds only %d entries", files->rowCount(folder));
    QStringList names;
    for (int row = 0; row < shown->rowCount(view->rootIndex()); ++row) {
        const QModelIndex entry = shown->index(row, 0, view->rootIndex());
        // A row may be listed but disabled, and such an entry cannot be picked, so being in the
        // view is not enough.
        if (shown->flags(entry).testFlag(Qt::ItemIsEnabled))
            names << entry.data().toString();
    }
    // Makes the result independent of the view's order. The sort is case-sensitive, so
    // "NETSCAPE.EXE" comes before "mail", and expected lists must be written in that order.
    names.sort();
    return names;
}

} // namespace

// QtTest runs each private slot as a test, except init and cleanup, which surround a test or one
// row of its data, and the slots ending in _data, which supply the rows.
class TestFileDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    // Turns null by itself when the window is destroyed, so it cannot be left pointing at a
    // deleted window after the windows are unloaded.
    QPointer<mdiMain> window;

  private slots:
    void init() {
        sandbox = std::make_unique<Sandbox>();
        window = new mdiMain;
    }
    void cleanup() {
        UnloadAllWindows();
        sandbox.reset();
    }

    // The index counts the filter's entries from 1. Letter case does not matter, but a blank does:
    // "DAT " matches none of the kinds and falls to entry 4, as the empty kind does.
    void kindChoosesTheFilter_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("index");
        QTest::newRow("DAT") << "DAT" << 1;
        QTest::newRow("dat") << "dat" << 1;
        QTest::newRow("EXE") << "EXE" << 2;
        QTest::newRow("exe") << "exe" << 2;
        QTest::newRow("Dll") << "Dll" << 3;
        QTest::newRow("dll") << "dll" << 3;
        QTest::newRow("TXT") << "TXT" << 4;
        QTest::newRow("empty") << "" << 4;
        QTest::newRow("blank after") << "DAT " << 4;
    }
    void kindChoosesTheFilter() {
        QFETCH(QString, kind);
        QFETCH(int, index);
        // With no answers scripted the chooser is cancelled, so both calls give "STOP" while their
        // settings are still recorded, the open call at 0 and the save call at 1.
        ScriptedFileChooser chooser;
        QCOMPARE(OpenFile(kind.toStdString()), std::string("STOP"));
        QCOMPARE(SaveFile(kind.toStdString()), std::string("STOP"));
        QCOMPARE(chooser.shown.size(), size_t(2));
        const auto& open = chooser.shown[0];
        QVERIFY(!open.save);
        QCOMPARE(open.filter, std::string("Configurations (*.dat)|*.dat|Programs (*.exe)|*.exe|"
                                          "DLL Files (*.dll)|*.dll|All Files|*.*"));
        QCOMPARE(open.filterIndex, index);
        QCOMPARE(open.flags, 0x201804);
        QVERIFY(open.cancelError);
        const auto& save = chooser.shown[1];
        QVERIFY(save.save);
        QCOMPARE(save.filter, std::string("Configuration Files (*.dat)|*.dat|Program Files "
                                          "(*.exe)|*.exe|DLL Files|*.dll|All Files|*.*"));
        QCOMPARE(save.filterIndex, index);
        QCOMPARE(save.flags, 0x200004);
    }

    // A filter string alternates caption and pattern. A pattern already in the caption is not
    // repeated, and one that is missing is added, so "DLL Files|*.dll" gives "DLL Files (*.dll)".
    // "*.*" becomes "*", because Qt would take the dot literally and leave out names without one,
    // and the semicolon between patterns becomes a blank.
    void filtersBecomeNameFilters() {
        QCOMPARE(NameFilters(kOpenFilter),
                 QStringList({"Configurations (*.dat)", "Programs (*.exe)", "DLL Files (*.dll)",
                              "All Files (*)"}));
        QCOMPARE(NameFilters(kSaveFilter),
                 QStringList({"Configuration Files (*.dat)", "Program Files (*.exe)",
                              "DLL Files (*.dll)", "All Files (*)"}));
        QCOMPARE(NameFilters("Text|*.txt;*.ini"), QStringList({"Text (*.txt *.ini)"}));
    }

    void cancelGivesStopAndEmptiesTheName() {
        // A name left from an earlier use must not survive a cancel, so the property is filled
        // before each of the two calls.
        window->cmnAll.FileName = "/left/over.dat";
        ScriptedFileChooser chooser;
        QCOMPARE(OpenFile("DAT"), std::string("STOP"));
        QCOMPARE(window->cmnAll.FileName, std::string());
        window->cmnAll.FileName = "/left/over.dat";
        QCOMPARE(SaveFile("DAT"), std::string("STOP"));
        QCOMPARE(window->cmnAll.FileName, std::string());
    }

    void twoOpensInARowStartEmpty() {
        const std::string first = sandbox->file("first.dat");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(first)});
        QCOMPARE(OpenFile("DAT"), first);
        // The single scripted answer is used up by the first call, so this one is cancelled. Its
        // recorded name must be empty as well, which shows that the first choice was not offered
        // again.
        QCOMPARE(OpenFile("DAT"), std::string("STOP"));
        QCOMPARE(chooser.shown.size(), size_t(2));
        QCOMPARE(chooser.shown[0].fileName, std::string());
        QCOMPARE(chooser.shown[1].fileName, std::string());
        QCOMPARE(window->cmnAll.FileName, std::string());
    }

    void replaceAnsweredNoReopensWithTheNameThenCancel() {
        const std::string existing = sandbox->file("old.dat");
        Sandbox::write(existing, "kept");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(existing)});
        ScriptedMsgBox answers({vbNo});
        // The chosen file exists, so SaveFile asks, and on No it opens the chooser again. The
        // script has no second answer, so that chooser is cancelled and the call gives "STOP".
        QCOMPARE(SaveFile("DAT"), std::string("STOP"));
        QCOMPARE(answers.shown.size(), size_t(1));
        QCOMPARE(answers.shown[0].title, std::string("Replace Existing File?"));
        QCOMPARE(answers.shown[0].style, 52);
        QCOMPARE(answers.shown[0].text,
                 existing + "\r\nThis file already exists.\r\n\r\nReplace existing file?");
        QCOMPARE(chooser.shown.size(), size_t(2));
        // The second chooser starts with the refused name and the same filter, so the person can
        // edit the name instead of typing it anew.
        QCOMPARE(chooser.shown[1].fileName, existing);
        QCOMPARE(chooser.shown[1].filterIndex, 1);
        QCOMPARE(window->cmnAll.FileName, std::string());
        // SaveFile yields a path and leaves the file's contents alone; writing is the caller's
        // business.
        QCOMPARE(Sandbox::read(existing), QByteArray("kept"));
    }

    void replaceAnsweredYesGivesThePath() {
        const std::string existing = sandbox->file("old.dat");
        Sandbox::write(existing, "kept");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(existing)});
        ScriptedMsgBox answers({vbYes});
        // Yes gives the path at once, with no second question, and the dialog's own name property
        // is emptied here too.
        QCOMPARE(SaveFile("DAT"), existing);
        QCOMPARE(answers.shown.size(), size_t(1));
        QCOMPARE(window->cmnAll.FileName, std::string());
    }

    void nameWithoutExtensionAsTyped() {
        const std::string typed = sandbox->file("newconfig");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(typed)});
        ScriptedMsgBox answers;
        // The DAT filter is selected, yet no ".dat" is added to the name. Nothing exists under it,
        // so no replace question comes up either.
        QCOMPARE(SaveFile("DAT"), typed);
        QVERIFY(answers.shown.empty());
    }

    // The real file chooser, driven as the person would: it shows the filter the kind chose, and
    // gives back the name typed, without an extension added.
    void fileDialogIsSetUpFromTheProperties() {
        const std::string typed = sandbox->file("typed");
        QString selectedFilter;
        bool asksBeforeOverwrite = true;
        // The callback waits for an event loop, and the next one to run is the modal loop inside
        // SaveFile, so the chooser is already the active modal widget by then. The locals captured
        // by reference outlive it, as SaveFile returns afterwards.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            selectedFilter = chooser->selectedNameFilter();
            // SaveFile asks its own replace question, so Qt's must be off or the person would be
            // asked twice.
            asksBeforeOverwrite = !chooser->testOption(QFileDialog::DontConfirmOverwrite);
            auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText(QString::fromStdString(typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QCOMPARE(SaveFile("exe"), typed);
        QCOMPARE(selectedFilter, QString("Program Files (*.exe)"));
        QVERIFY(!asksBeforeOverwrite);
    }

    // Here a program is a file one may execute, whatever its name: the programs filter keeps its
    // text and shows those beside the "*.exe" names; the other filters show what they match.
    void theProgramsFilterAlsoShowsExecutableFiles_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        // "tools" is a folder and stays choosable under these filters, so one can still walk into
        // it. "mail" is listed here for its execute permission, and "notes.txt" has neither that
        // nor a matching name.
        QTest::newRow("programs") << "Programs (*.exe)"
                                  << QStringList{"NETSCAPE.EXE", "mail", "tools"};
        QTest::newRow("libraries") << "DLL Files (*.dll)" << QStringList{"tools", "winsock.dll"};
        QTest::newRow("all") << "All Files (*)"
                             << QStringList{"NETSCAPE.EXE", "mail", "notes.txt", "tools",
                                            "winsock.dll"};
    }
    void theProgramsFilterAlsoShowsExecutableFiles() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        const QString folder = sandbox->path("apps");
        QVERIFY(QDir().mkpath(folder + "/tools"));
        for (const char* name : {"NETSCAPE.EXE", "mail", "notes.txt", "winsock.dll"})
            Sandbox::write((folder + "/" + name).toStdString(), "bytes");
        // The permission is what makes "mail" a program here; its name has no extension to match.
        QVERIFY(QFile::setPermissions(folder + "/mail",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QString opensOn;
        QStringList choosable;
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            // Read before the filter is changed below, so it is the one that the EXE kind
            // selected.
            opensOn = chooser->selectedNameFilter();
            chooser->setDirectory(folder);
            chooser->selectNameFilter(filter);
            // Four files and the folder "tools" make the 5 entries to wait for.
            choosable = ChoosableEntries(*chooser, 5);
            chooser->reject();
        });
        QCOMPARE(OpenFile("EXE"), std::string("STOP"));
        QCOMPARE(opensOn, QString("Programs (*.exe)"));
        QCOMPARE(choosable, shown);
    }

    // Picked in the list with the mouse and opened, as any program is.
    void anExecutableFileIsChosenFromTheList() {
        const QString folder = sandbox->path("apps");
        QVERIFY(QDir().mkpath(folder));
        Sandbox::write((folder + "/mail").toStdString(), "bytes");
        QVERIFY(QFile::setPermissions(folder + "/mail", QFile::ReadOwner | QFile::ExeOwner));
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            // A failed QCOMPARE or QVERIFY returns from the function it stands in. Inside this
            // inner lambda it leaves only the lambda, so the code after the call still runs and
            // can close the chooser; otherwise OpenFile would go on waiting.
            const auto open = [&] {
                chooser->setDirectory(folder);
                QCOMPARE(ChoosableEntries(*chooser, 1), QStringList{"mail"});
                auto* view = chooser->findChild<QListView*>("listView");
                // "mail" is the folder's single entry, as just compared, so it is row 0.
                const QModelIndex mail = view->model()->index(0, 0, view->rootIndex());
                // An item view gets its mouse events through its viewport, and visualRect gives
                // viewport coordinates, so the click has to go there and not to the view.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(mail).center());
                auto* buttons = chooser->findChild<QDialogButtonBox*>("buttonBox");
                QVERIFY(buttons);
                buttons->button(QDialogButtonBox::Open)->click();
            };
            open();
            // A check that failed above leaves the chooser open.
            if (chooser->isVisible())
                chooser->reject();
        });
        QCOMPARE(OpenFile("EXE"), (folder + "/mail").toStdString());
    }

    void dialogFailureReportsAndEnds_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QByteArray>("message");
        // The fields are title, style and text, then the mark from the exit handler. The
        // comparison is byte for byte, so a change of wording in either message has to be made
        // here too. The save message carries the error number and the open message does not.
        QTest::newRow("open") << false
                              << QByteArray("Error!|0|An error has occured while opening a file "
                                            "through the cmnAll dialog box in the mdlStartUp "
                                            "module. Please report this error to Fennick via "
                                            "E-Mail at support@fennick.example immediatly.|ended");
        QTest::newRow("save") << true
                              << QByteArray("Error!|0|Error #57 has occured while opening a file "
                                            "through the cmnAll dialog box in the SaveFile "
                                            "function of mdlStartUp. Please report this error to "
                                            "Fennick via e-mail at support@fennick.example "
                                            "immediatly.|ended");
    }
    void dialogFailureReportsAndEnds() {
        QFETCH(bool, save);
        QFETCH(QByteArray, message);
        // A fork is needed for each row, because the call under test does not come back.
        const auto [shown, exitCode] =
            RunFailingDialog(save ? SaveFile : OpenFile, ErrDeviceIO, sandbox->file("report"));
        QCOMPARE(shown, message);
        // Tells the expected end from a dialog that returned, which gives 99, and from a crash,
        // which gives -1.
        QCOMPARE(exitCode, EXIT_FAILURE);
    }

    void helpRequestForcesTheFileThenItsCommand_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("context");
        QTest::newRow("contents") << int(HELP_CONTENTS) << "" << 0;
        QTest::newRow("search") << int(HELP_KEY) << "" << 0;
        QTest::newRow("configuration window") << int(HELP_CONTEXT) << "" << 5;
        QTest::newRow("application dialog") << int(HELP_CONTEXT) << "" << 6;
        QTest::newRow("shortcut dialog") << int(HELP_CONTEXT) << "" << 7;
    }
    void helpRequestForcesTheFileThenItsCommand() {
        QFETCH(int, command);
        QFETCH(QString, key);
        QFETCH(int, context);
        std::vector<HelpCall> calls;
        std::vector<int> pointers;
        // The pointer is noted at the moment of the call, since it is back to the default by the
        // time HelpRequest returns.
        CommonDialog::SetHelpViewer([&](const HelpCall& call) {
            calls.push_back(call);
            pointers.push_back(MousePointer());
        });
        HelpRequest(command, key.toStdString(), context);
        // The viewer refers to this function's locals, and a failing check below returns early, so
        // it is removed before the first check.
        CommonDialog::SetHelpViewer({});
        const std::string helpFile = sandbox->programFolder() + "/QIL.HLP";
        // One request makes two calls on the same help file: the first forces the file, the second
        // carries the command, key and context asked for.
        QCOMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[0].helpFile, helpFile);
        QCOMPARE(calls[0].command, int(HELP_FORCEFILE));
        QCOMPARE(calls[1].helpFile, helpFile);
        QCOMPARE(calls[1].command, command);
        QCOMPARE(calls[1].key, key.toStdString());
        QCOMPARE(calls[1].context, context);
        QCOMPARE(pointers, std::vector<int>({vbHourglass, vbHourglass}));
        QCOMPARE(MousePointer(), int(vbDefault));
    }
};

// The macro supplies main() with a QApplication. The include after it brings in the generated
// meta-object code, which a Q_OBJECT class defined in a .cpp file needs in order to link.
QTEST_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"
