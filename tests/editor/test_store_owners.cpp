// The store's rule, through the windows: every stored copy is named by exactly one record, in one
// saved configuration file or in one open window, and no step deletes a copy that a record still
// names, or keeps one that none names.

#include "application_dialog.h"
#include "config_windows.h"
#include "core/winsock_store.h"
#include "editor/frmAddWinsock.h"
#include "scripted_chooser.h"
#include "shortcut_person.h"

#include <QtTest>

using namespace editor;
using namespace manager;
using namespace platform;

class TestStoreOwners : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> w;

    QStringList storeFiles() const {
        return QDir(QString::fromStdString(w->box.storeFolder())).entryList(QDir::Files);
    }
    static std::vector<std::string> idsIn(const std::string& path) {
        std::vector<std::string> ids;
        for (const core::ApplicationEntry& entry : core::ReadConfigFile(path).entries)
            ids.push_back(entry.storeId);
        return ids;
    }

    // Alpha (001), Beta (002, with a wsock32 copy) and Gamma (003), stored and saved in old.dat.
    frmConfig* threeApps() {
        for (const char* id : {"001", "002", "003"})
            w->stored(id);
        core::ApplicationEntry beta = DeskFixture::Entry("Beta", "002");
        beta.wsock32Source = "C:\\APPS\\Beta\\WSOCK32.DLL";
        const std::string path = w->config("old.dat", {DeskFixture::Entry("Alpha", "001"), beta,
                                                       DeskFixture::Entry("Gamma", "003")});
        DeskFixture::run(QString::fromStdString(path));
        return DeskFixture::current();
    }
    void add(frmConfig* window, const QString& name) {
        window->Form_Activate();
        QTest::mouseClick(window->cmdAdd, Qt::LeftButton);
        frmAddWinsock* d = dialog();
        d->txtName->setText(name);
        d->txtWinsock->setText(QString::fromStdString(w->source(name + ".dll", name.toLatin1())));
        ShortcutPerson person;
        save(d);
    }
    static void remove(frmConfig* window, int row) {
        window->Form_Activate();
        window->lstWinsocks->setCurrentRow(row);
        QTest::mouseClick(window->cmdRemove, Qt::LeftButton);
    }
    static void saveAs(const std::string& path) {
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(path)});
        DeskFixture::run("SAVEAS");
    }

  private slots:
    void initTestCase() { LoadAssets(); }
    void init() { w = std::make_unique<DeskFixture>(); }
    void cleanup() { w.reset(); }

    // Save As gives the new file copies of its own: a Remove there takes nothing the old file
    // names, and the old file's numbers stay taken. A new file that cannot be written leaves no
    // copies behind.
    void saveAsGivesTheNewFileCopiesOfItsOwn() {
        frmConfig* window = threeApps();
        const std::string old = DeskFixture::slot(1).FileName;
        const QByteArray before = Sandbox::read(old);
        const QStringList storedBefore = storeFiles();
        {
            ScriptedMsgBox answers;
            saveAs(w->box.file("no such folder/new.dat"));
            QCOMPARE(titles(answers), std::vector<std::string>{"Configuration Not Saved"});
        }
        QCOMPARE(storeFiles(), storedBefore);
        QCOMPARE(DeskFixture::slot(1).StoreIds, (std::vector<std::string>{"001", "002", "003"}));

        const std::string renamed = w->box.file("new.dat");
        saveAs(renamed);
        QCOMPARE(idsIn(renamed), (std::vector<std::string>{"004", "005", "006"}));
        QCOMPARE(DeskFixture::slot(1).StoreIds, (std::vector<std::string>{"004", "005", "006"}));
        QCOMPARE(w->storedCopy("Winsock.005"), "winsock 002");
        QCOMPARE(w->storedCopy("Wsock32.005"), "wsock32 002");
        QVERIFY(!w->hasStored("007"));

        remove(window, 1);
        DeskFixture::run("SAVE");
        QCOMPARE(idsIn(renamed), (std::vector<std::string>{"004", "006"}));
        QVERIFY(!w->hasStored("005"));
        QCOMPARE(Sandbox::read(old), before);
        QCOMPARE(w->storedCopy("Winsock.002"), "winsock 002");
        QCOMPARE(w->storedCopy("Wsock32.002"), "wsock32 002");
        add(window, "Delta");
        QCOMPARE(DeskFixture::slot(1).StoreIds[2], "005");

        // The old file's Beta still swaps in its own pair.
        DeskFixture::run(QString::fromStdString(old));
        frmConfig* oldWindow = DeskFixture::current();
        QVERIFY(oldWindow != window);
        oldWindow->lstWinsocks->setCurrentRow(1);
        oldWindow->cmdSwap->click();
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Winsock.dll"), "winsock 002");
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Wsock32.dll"), "wsock32 002");
    }

    // An edit whose wsock32 box is empty, because the person emptied it or because its source
    // has moved since (a configuration brought from another machine), keeps the stored copy,
    // and the next swap still puts it in.
    void anEditKeepsTheStoredWsock32_data() {
        QTest::addColumn<bool>("emptied");
        QTest::newRow("the box emptied") << true;
        QTest::newRow("the source moved away") << false;
    }
    void anEditKeepsTheStoredWsock32() {
        QFETCH(bool, emptied);
        w->stored("001");
        const std::string path =
            w->config("one.dat", {{"Mail", "mail.exe", w->source("ws.dll", "ws M"), "001",
                                   w->box.file("elsewhere/wsock32.dll")}});
        DeskFixture::run(QString::fromStdString(path));
        frmAddWinsock* d = edit(DeskFixture::current(), 0);
        d->txtCommand->setText("mail2.exe");
        if (emptied)
            d->txtWsock32->clear();
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), emptied ? std::vector<std::string>{}
                                          : std::vector<std::string>{"Invalid FileName"});
        QCOMPARE(DeskFixture::slot(1).Commands[0], "mail2.exe");
        QCOMPARE(w->storedCopy("Wsock32.001"), "wsock32 001");
        DeskFixture::current()->cmdSwap->click();
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Winsock.dll"), "ws M");
        QCOMPARE(Sandbox::read(w->box.systemFolder() + "/Wsock32.dll"), "wsock32 001");
    }

    // Two entries share a number (a file written elsewhere): the edited one is the one written,
    // under a number of its own that takes the stored Wsock32 copy along, even when an entry
    // before it is removed meanwhile; the other keeps its entry and its copies. An edit whose
    // entry was removed saves nothing.
    void editingOneOfTwoThatShareANumberWritesThatOne_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("the first") << 1;
        QTest::newRow("the second") << 2;
    }
    void editingOneOfTwoThatShareANumberWritesThatOne() {
        QFETCH(int, row);
        w->stored("001");
        w->stored("002");
        const std::string path = w->config("twice.dat", {DeskFixture::Entry("Alpha", "001"),
                                                         DeskFixture::Entry("Beta", "002"),
                                                         DeskFixture::Entry("Beta too", "002")});
        DeskFixture::run(QString::fromStdString(path));
        frmConfig* window = DeskFixture::current();
        frmAddWinsock* d = edit(window, row);
        remove(window, 0);
        d->txtName->setText("Edited");
        d->txtWinsock->setText(QString::fromStdString(w->source("new.dll", "ws new")));
        ScriptedMsgBox answers;
        save(d);
        QCOMPARE(titles(answers), std::vector<std::string>{});
        const ConfigSlot& slot = DeskFixture::slot(1);
        const int edited = row - 1;
        const int other = 1 - edited;
        const char* otherName = other == 0 ? "Beta" : "Beta too";
        QCOMPARE(window->lstWinsocks->text(edited), "Edited");
        QCOMPARE(window->lstWinsocks->text(other), otherName);
        QCOMPARE(slot.StoreIds[size_t(other)], "002");
        QCOMPARE(slot.WinsockFiles[size_t(other)],
                 DeskFixture::Entry(otherName, "002").winsockSource);
        QCOMPARE(w->storedCopy("Winsock.002"), "winsock 002");
        const std::string own = slot.StoreIds[size_t(edited)];
        QCOMPARE(own, "003");
        QCOMPARE(w->storedCopy("Winsock." + own), "ws new");
        QCOMPARE(w->storedCopy("Wsock32." + own), "wsock32 002");

        d = edit(window, other);
        remove(window, other);
        d->txtWinsock->setText(QString::fromStdString(w->source("new.dll", "ws new")));
        save(d);
        QCOMPARE(titles(answers), (std::vector<std::string>{"Application Not Saved"}));
        QCOMPARE(window->lstWinsocks->count(), 1);
        QCOMPARE(window->lstWinsocks->text(0), "Edited");
    }

    // A copy the save could not delete is told of; its number stays pending, and the next save
    // tries again.
    void aFailedDeleteIsToldAndTriedAgain() {
        frmConfig* window = threeApps();
        QCOMPARE(SetAttr(w->box.storeFolder() + "/Winsock.002", vbReadOnly), 0);
        remove(window, 1);
        {
            ScriptedMsgBox answers;
            DeskFixture::run("SAVE");
            QCOMPARE(titles(answers), std::vector<std::string>{"Stored Copies Not Deleted"});
            QVERIFY(QString::fromStdString(answers.shown[0].text).contains("Error 75"));
            QVERIFY(QString::fromStdString(answers.shown[0].text)
                        .contains(QString::fromStdString(core::StoredWinsockPath("002"))));
        }
        QCOMPARE(idsIn(DeskFixture::slot(1).FileName), (std::vector<std::string>{"001", "003"}));
        QCOMPARE(DeskFixture::slot(1).UndeletedStoreIds, std::vector<std::string>{"002"});
        QVERIFY(w->hasStored("002"));

        QCOMPARE(SetAttr(w->box.storeFolder() + "/Winsock.002", vbNormal), 0);
        ScriptedMsgBox answers;
        DeskFixture::run("SAVE");
        QCOMPARE(titles(answers), std::vector<std::string>{});
        QVERIFY(!w->hasStored("002"));
        QCOMPARE(DeskFixture::slot(1).UndeletedStoreIds, std::vector<std::string>{});
    }

    // Copies that no saved file and no open window names go: at once when a Remove leaves none,
    // or when the window closes unsaved. What the file names stays.
    void copiesNoRecordNamesGo_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("added, then removed") << "remove";
        QTest::newRow("added, then the window closed unsaved") << "close window";
        QTest::newRow("added, then Quilldesk closed unsaved") << "close Quilldesk";
    }
    void copiesNoRecordNamesGo() {
        QFETCH(QString, how);
        frmConfig* window = threeApps();
        add(window, "Delta");
        QCOMPARE(DeskFixture::slot(1).StoreIds[3], "004");
        QVERIFY(w->hasStored("004"));
        remove(window, 0);
        if (how == "remove") {
            remove(window, 2);
            QVERIFY(!w->hasStored("004"));
        }
        ScriptedMsgBox person({vbNo});
        if (how == "close Quilldesk") {
            QVERIFY(w->main->close());
            DestroyUnloadedWindows();
        } else {
            QVERIFY(DeskFixture::close(window));
        }
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(storeFiles(), (QStringList{"Winsock.001", "Winsock.002", "Winsock.003",
                                            "Wsock32.001", "Wsock32.002", "Wsock32.003"}));
    }

    // Another open window that names the number keeps its copies.
    void aCopyAnotherWindowNamesStays() {
        w->stored("002");
        const std::string first = w->config("a.dat", {DeskFixture::Entry("Beta", "002")});
        const std::string second = w->config("b.dat", {DeskFixture::Entry("Beta", "002")});
        DeskFixture::run(QString::fromStdString(first));
        frmConfig* a = DeskFixture::current();
        DeskFixture::run(QString::fromStdString(second));
        remove(a, 0);
        DeskFixture::run("SAVE");
        QCOMPARE(CurrentSlot, 1);
        QVERIFY(w->hasStored("002"));
    }
};

QTEST_MAIN(TestStoreOwners)
#include "test_store_owners.moc"
