// Quilldesk's windows write the configuration and the default setting; the built Quillstart
// then reads them.

#include "config_windows.h"
#include "launcher_sandbox.h"
#include "scripted_chooser.h"

#include <QtTest>

using namespace manager;
using namespace platform;

class TestConfigWithQuillstart : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { LoadAssets(); }

    void savedAsRemovedAndSetDefaultReachesQuillstart() {
        DeskOf<LauncherSandbox> desk;
        LauncherSandbox& box = desk.box;
        box.stored("001");
        box.stored("002");
        const std::string removed = "C:\\APPS\\REMOVED.EXE";
        const std::string kept = box.app().toStdString();
        const std::string original = desk.config(
            "two.dat", {{"Removed", removed, "C:\\R\\WINSOCK.DLL", "001", "C:\\R\\WSOCK32.DLL"},
                        {"Kept", kept, "C:\\K\\WINSOCK.DLL", "002", "C:\\K\\WSOCK32.DLL"}});
        const QByteArray originalBytes = Sandbox::read(original);

        DeskFixture::run(QString::fromStdString(original));
        editor::frmConfig* window = DeskFixture::current();
        const std::string renamed = box.file("renamed.dat");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(renamed)});
        DeskFixture::run("SAVEAS");
        QCOMPARE(window->windowTitle(), QString("renamed.dat"));
        window->lstWinsocks->setCurrentRow(0);
        window->cmdRemove->click();
        window->cmdSave->click();
        window->cmdDefault->click();
        QCOMPARE(DeskFixture::defaultSetting(), renamed);
        QVERIFY(window->lblDefault->isVisibleTo(window));
        QCOMPARE(Sandbox::read(original), originalBytes);
        QVERIFY(!desk.hasStored("001"));

        box.run({"/N", QString::fromStdString(kept)});
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.swapped("002"));
        QCOMPARE(box.systemFile("Wsock32.dll"), QByteArray("wsock32 002"));
        QVERIFY(NothingStarted(box));

        box.run({"/N", QString::fromStdString(removed)});
        QCOMPARE(box.exitCode, 1);
        QCOMPARE(box.errors,
                 LauncherSandbox::Shown({launcher::LauncherMessage::CommandNotRegistered}));
        QVERIFY(box.swapped("002"));
    }
};

QTEST_MAIN(TestConfigWithQuillstart)
#include "test_config_with_quillstart.moc"
