// The process start: a program at a path, started directly in its own session, not waited for;
// a Windows program through a stand-in wine on PATH.

#include "descendants.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/wine/wine_start.h"
#include "sandbox.h"

#include <QtTest>

using namespace platform;

namespace {

void WriteScript(const QString& file, const QByteArray& body, bool executable = true) {
    Sandbox::write(file.toStdString(), "#!/bin/sh\n" + body + "\n");
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(file, permissions);
}

// The started program writes its output to a new name and renames it, so a whole file appears.
QByteArray WaitForFile(const QString& file) {
    for (int tries = 0; tries < 200 && !QFile::exists(file); ++tries)
        QTest::qWait(50);
    return Sandbox::read(file.toStdString());
}

// Shell has returned; once every program the test started has ended, one that Shell had started
// would have written its record.
bool NothingRecorded(const QString& file) {
    WaitForDescendants();
    return !QFile::exists(file);
}

// A stand-in wine in bin/ that records, one per line, its arguments and then WINEDLLOVERRIDES.
struct WineBox : Sandbox {
    // PATH holds the stand-in alone, so that the real wine is never reached, and the prefix is
    // the sandbox's.
    WineBox()
        : path_("PATH", path("bin").toLocal8Bit()),
          winePrefix_("WINEPREFIX", path("prefix").toLocal8Bit()) {
        QVERIFY(AdoptDescendants());
        QDir().mkpath(path("bin"));
        WriteScript(path("bin/wine"), recorder("wine"));
    }
    QByteArray recorder(const QString& name) const {
        const QByteArray out = path(name).toLocal8Bit();
        return "{ printf '%s\\n' \"$@\"; echo \"${WINEDLLOVERRIDES-unset}\"; } > '" + out +
               ".new' && /bin/mv '" + out + ".new' '" + out + "'";
    }
    QList<QByteArray> recorded(const QString& name) const {
        QList<QByteArray> lines = WaitForFile(path(name)).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // A prefix whose syswow64 is empty, as 64-bit Wine alone leaves it, or holds 32-bit Wine.
    void prefix(bool with32Bit) const {
        QDir().mkpath(path("prefix/drive_c/windows/syswow64"));
        if (with32Bit)
            write(file("prefix/drive_c/windows/syswow64/kernel32.dll"), "library");
    }

    ScopedVariable path_;
    ScopedVariable winePrefix_;
};

} // namespace

class TestProcess : public QObject {
    Q_OBJECT

  private slots:
    void failures_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("error");
        QTest::newRow("empty path") << "" << int(ErrFileNotFound);
        QTest::newRow("missing file") << "gone" << int(ErrFileNotFound);
        QTest::newRow("missing folder") << "gone/app" << int(ErrFileNotFound);
        QTest::newRow("not executable") << "plain" << int(ErrPathFileAccess);
        QTest::newRow("a folder") << "folder" << int(ErrPathFileAccess);
        QTest::newRow("no interpreter line") << "bare" << int(ErrPathFileAccess);
    }
    void failures() {
        QFETCH(QString, program);
        QFETCH(int, error);
        Sandbox box;
        WriteScript(box.path("plain"), "touch ran", false);
        QDir().mkpath(box.path("folder"));
        Sandbox::write(box.file("bare"), "\x7f"
                                         "ELF and nothing else");
        QFile::setPermissions(box.path("bare"), QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(Shell(program.isEmpty() ? std::string() : box.file(program)), error);
    }

    // Each argument arrives exactly as given: no shell splits or expands it.
    void argumentsAndSession() {
        Sandbox box;
        const QString out = box.path("out");
        WriteScript(box.path("app"),
                    "{ printf '%s\\n' \"$@\"; echo \"$$ $(cut -d' ' -f6 /proc/$$/stat)\"; } > \"" +
                        out.toLocal8Bit() + ".new\" && mv \"" + out.toLocal8Bit() + ".new\" \"" +
                        out.toLocal8Bit() + "\"");
        QCOMPARE(Shell(box.file("app"), {"a b", "; touch hacked", "$HOME", ""}), 0);
        const QList<QByteArray> lines = WaitForFile(out).split('\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.mid(0, 4), (QList<QByteArray>{"a b", "; touch hacked", "$HOME", ""}));
        // A session leader's session id is its own process id.
        const QList<QByteArray> ids = lines[4].split(' ');
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids[0], ids[1]);
        QVERIFY(!QFile::exists(box.path("hacked")));
    }

    // Shell returns while the program still waits for a file that only the test creates.
    void doesNotWait() {
        Sandbox box;
        const QByteArray go = box.path("go").toLocal8Bit();
        const QByteArray done = box.path("done").toLocal8Bit();
        WriteScript(box.path("app"), "i=0; while [ ! -e '" + go +
                                         "' ] && [ $i -lt 200 ]; do "
                                         "sleep 0.05; i=$((i+1)); done; touch '" +
                                         done + "'");
        QCOMPARE(Shell(box.file("app")), 0);
        QVERIFY(!QFile::exists(box.path("done")));
        Sandbox::write(box.file("go"), "");
        WaitForFile(box.path("done"));
        QVERIFY(QFile::exists(box.path("done")));
    }

    void findOnPath() {
        Sandbox box;
        QDir().mkpath(box.path("first"));
        QDir().mkpath(box.path("second"));
        WriteScript(box.path("first/tool"), "", false);
        WriteScript(box.path("second/tool"), "");
        WriteScript(box.path("second/other"), "");
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", (box.path("first") + ":" + box.path("second")).toLocal8Bit());
        const std::string tool = FindOnPath("tool");
        const std::string other = FindOnPath("other");
        const std::string missing = FindOnPath("missing");
        const std::string empty = FindOnPath("");
        qputenv("PATH", oldPath);
        // The first folder's copy cannot be executed, so the second's is taken.
        QCOMPARE(tool, box.file("second/tool"));
        QCOMPARE(other, box.file("second/other"));
        QCOMPARE(missing, std::string());
        QCOMPARE(empty, std::string());
    }
    // Neither an execute bit nor the name matters: Wine starts the file, and our overrides come
    // last, after whatever the user's environment already holds.
    void windowsProgramStartsThroughWine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("userOverrides");
        QTest::addColumn<QByteArray>("overrides");
        const QByteArray ours = "winsock,wsock32=n,b";
        const QByteArray program64 = WindowsProgram(0x8664);
        QTest::newRow("no overrides of the user's")
            << "app.exe" << program64 << QByteArray() << ours;
        QTest::newRow("empty overrides") << "app.exe" << program64 << QByteArray("") << ours;
        QTest::newRow("the user's overrides first")
            << "app.exe" << program64 << QByteArray("mscoree=d;wsock32=b")
            << "mscoree=d;wsock32=b;" + ours;
        QTest::newRow("MZ alone, no .exe") << "tool" << QByteArray("MZ") << QByteArray() << ours;
        QTest::newRow("batch file") << "run.bat" << QByteArray("@echo off") << QByteArray() << ours;
        QTest::newRow("command file in capitals")
            << "RUN.CMD" << QByteArray("@echo off") << QByteArray() << ours;
    }
    void windowsProgramStartsThroughWine() {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, userOverrides);
        QFETCH(QByteArray, overrides);
        WineBox box;
        Sandbox::write(box.file(name), contents);
        const ScopedVariable user("WINEDLLOVERRIDES", userOverrides);
        QCOMPARE(Shell(box.file(name), {"a b", "-x"}), 0);
        QCOMPARE(box.recorded("wine"),
                 (QList<QByteArray>{box.path(name).toLocal8Bit(), "a b", "-x", overrides}));
        QCOMPARE(qgetenv("WINEDLLOVERRIDES"), userOverrides);
    }

    // A 16-bit program reaches the System folder's winsock.dll only through an override of its
    // own, which is given while that folder holds a 16-bit library, and never for Wine's
    // placeholder file or none. A drive-letter program is given to wine resolved.
    void sixteenBitWinsockOverride_data() {
        QTest::addColumn<QByteArray>("winsock");
        QTest::addColumn<QByteArray>("overrides");
        const QByteArray ours = "winsock,wsock32=n,b";
        QTest::newRow("a 16-bit winsock.dll")
            << WindowsProgram(0).replace(0x40, 2, "NE") << ours + ";winsock.dll16=n";
        // As Wine writes it: its mark in the DOS header, the NE header after it.
        QByteArray placeholder(0x80, '\0');
        placeholder.replace(0, 2, "MZ").replace(0x3c, 1, "\x60");
        placeholder.replace(0x40, 20, "Wine placeholder DLL").replace(0x60, 2, "NE");
        QTest::newRow("Wine's placeholder") << placeholder << ours;
        QTest::newRow("a 32-bit winsock.dll") << WindowsProgram(0x014c) << ours;
        QTest::newRow("no winsock.dll") << QByteArray() << ours;
    }
    void sixteenBitWinsockOverride() {
        QFETCH(QByteArray, winsock);
        QFETCH(QByteArray, overrides);
        WineBox box;
        box.prefix(true);
        QDir().mkpath(box.path("prefix/drive_c/APPS"));
        QDir().mkpath(box.path("prefix/dosdevices"));
        QVERIFY(QFile::link("../drive_c", box.path("prefix/dosdevices/c:")));
        if (!winsock.isEmpty())
            Sandbox::write(box.file("prefix/drive_c/windows/syswow64/winsock.dll"), winsock);
        Sandbox::write(box.file("prefix/drive_c/APPS/app.exe"),
                       WindowsProgram(0).replace(0x40, 2, "NE"));
        const ScopedVariable winePrefix("WINEPREFIX", box.path("prefix").toLocal8Bit());
        const ScopedVariable user("WINEDLLOVERRIDES", QByteArray());
        QCOMPARE(Shell("C:\\apps\\APP.EXE"), 0);
        QCOMPARE(
            box.recorded("wine"),
            (QList<QByteArray>{box.path("prefix/drive_c/APPS/app.exe").toLocal8Bit(), overrides}));
    }

    // A native program is started itself, with the environment as it is.
    void nativeProgramStartsDirectly() {
        WineBox box;
        WriteScript(box.path("app.sh"), box.recorder("native"));
        const ScopedVariable user("WINEDLLOVERRIDES", "mscoree=d");
        QCOMPARE(Shell(box.file("app.sh"), {"a"}), 0);
        QCOMPARE(box.recorded("native"), (QList<QByteArray>{"a", "mscoree=d"}));
        QVERIFY(!QFile::exists(box.path("wine")));
    }

    void windowsProgramWithoutWine() {
        WineBox box;
        QVERIFY(QFile::remove(box.path("bin/wine")));
        Sandbox::write(box.file("app.exe"), WindowsProgram(0x8664));
        QCOMPARE(Shell(box.file("app.exe")), int(ErrFileNotFound));
        QCOMPARE(Shell(box.file("gone.exe")), int(ErrFileNotFound));
    }

    // A 32-bit program in a prefix without 32-bit support would end at once without a word, so
    // it is a program that cannot be executed; where 32-bit Wine is there, or the prefix is yet
    // to be made, Wine starts it.
    void thirtyTwoBitProgram_data() {
        QTest::addColumn<quint16>("machine");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("error");
        QTest::newRow("32-bit, 64-bit Wine alone")
            << quint16(0x014c) << "64" << int(ErrPathFileAccess);
        QTest::newRow("32-bit, 32-bit support") << quint16(0x014c) << "both" << 0;
        QTest::newRow("32-bit, no prefix yet") << quint16(0x014c) << "none" << 0;
        QTest::newRow("64-bit, 64-bit Wine alone") << quint16(0x8664) << "64" << 0;
        QTest::newRow("16-bit, 64-bit Wine alone") << quint16(0) << "64" << int(ErrPathFileAccess);
        QTest::newRow("16-bit, 32-bit support") << quint16(0) << "both" << 0;
    }
    void thirtyTwoBitProgram() {
        QFETCH(quint16, machine);
        QFETCH(QString, prefix);
        QFETCH(int, error);
        WineBox box;
        if (prefix != "none")
            box.prefix(prefix == "both");
        const ScopedVariable winePrefix("WINEPREFIX", box.path("prefix").toLocal8Bit());
        const QByteArray program =
            machine != 0 ? WindowsProgram(machine) : WindowsProgram(0).replace(0x40, 2, "NE");
        Sandbox::write(box.file("app.exe"), program);
        QCOMPARE(Shell(box.file("app.exe")), error);
        if (error == 0)
            QCOMPARE(box.recorded("wine").value(0), box.path("app.exe").toLocal8Bit());
        else
            QVERIFY(NothingRecorded(box.path("wine")));
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "test_process.moc"
