// The typical use from end to end: in Quilldesk's windows a new configuration gets an
// application with its winsock file and a shortcut, is saved and set as the default; then the
// shortcut, started as the desktop starts it, runs the built Quillstart, which swaps the
// application's files in and starts it.

#include "config_windows.h"
#include "editor/frmAddWinsock.h"
#include "launcher_sandbox.h"
#include "scripted_chooser.h"
#include "shortcut_person.h"

#include <QStandardPaths>
#include <QtTest>

using namespace manager;
using namespace platform;

class TestTypicalUse : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { LoadAssets(); }

    void newApplicationStartsThroughItsShortcut() {
        const QString gio = QStandardPaths::findExecutable("gio");
        QVERIFY2(!gio.isEmpty(), "gio (libglib2.0-bin) starts the shortcut as the desktop does");
        DeskOf<LauncherSandbox> desk;
        LauncherSandbox& box = desk.box;
        QDir(box.dir.path()).mkpath("data/applications/Internet");
        qputenv("XDG_DATA_HOME", box.path("data").toLocal8Bit());
        // Blanks, an apostrophe, a dollar and a percent sign: none may reach a shell or a field
        // code on the way from the shortcut to Quillstart.
        const QString folder = "apps/mail $HOME 100%f 'client'";
        const QString app = box.app(folder + "/mail.sh");
        const std::string winsock = box.file("sources/winsock.dll");
        const std::string wsock32 = box.file("sources/wsock32.dll");
        QDir(box.dir.path()).mkpath("sources");
        Sandbox::write(winsock, "winsock of the mail client");
        Sandbox::write(wsock32, "wsock32 of the mail client");

        desk.main->mnu_Config(1)->trigger();
        editor::frmConfig* window = DeskFixture::current();
        QVERIFY(window);
        window->cmdAdd->click();
        auto* dialog = FindLoaded<editor::frmAddWinsock>("frmAddWinsock");
        QVERIFY(dialog);
        dialog->txtName->setText("Mail");
        dialog->txtCommand->setText(app);
        dialog->txtWinsock->setText(QString::fromStdString(winsock));
        dialog->txtWsock32->setText(QString::fromStdString(wsock32));
        ShortcutPerson person([](editor::frmAddLink& link) {
            link.cmbWhere->setCurrentIndex(editor::kStartMenu);
            link.txtGroups->setText("Internet");
            link.txtName->setText("Mail");
            link.cmdAdd->click();
        });
        ScriptedMsgBox answers;
        dialog->cmdSave->click();
        DestroyUnloadedWindows();
        QCOMPARE(person.shown, 1);
        QCOMPARE(window->lstWinsocks->count(), 1);

        const std::string saved = box.file("mine.dat");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(saved)});
        window->cmdSave->click();
        window->cmdDefault->click();
        QCOMPARE(answers.shown.size(), size_t(0));
        QCOMPARE(DeskFixture::defaultSetting(), saved);

        QProcess launch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", box.path("config"));
        launch.setProcessEnvironment(environment);
        launch.start(gio, {"launch", box.path("data/applications/Internet/Mail.desktop")});
        QVERIFY(launch.waitForFinished(30000));
        QCOMPARE(launch.exitCode(), 0);
        QCOMPARE(StartedIn(box), Canonical(box.path(folder)));
        QCOMPARE(box.systemFile("Winsock.dll"), QByteArray("winsock of the mail client"));
        QCOMPARE(box.systemFile("Wsock32.dll"), QByteArray("wsock32 of the mail client"));
    }
};

QTEST_MAIN(TestTypicalUse)
#include "test_typical_use.moc"
