// What a kill leaves: Quillstart, and Quilldesk's Edit of an entry, killed at each of their system
// calls (strace injects SIGKILL at the Nth call of each kind). After each kill one later run, of
// Quillstart or of another Edit, finds a whole pair in the System folder and in the store, every
// copy there, and no leftover of ours (NAME.~XXXXXX~, or a change's record).

#include "core/config_file.h"
#include "launcher/launcher_sandbox.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>

#include <signal.h>

namespace {

struct KillPoint {
    QString call;
    int nth = 0;
};

// The system calls of a traced run in their order, each as its name and which call of that name
// it is: the points a kill is injected at.
QList<KillPoint> KillPoints(const QByteArray& trace) {
    static const QRegularExpression call("^([a-z0-9_]+)\\(");
    QHash<QString, int> seen;
    QList<KillPoint> points;
    for (const QByteArray& line : trace.split('\n')) {
        const QRegularExpressionMatch match = call.match(QString::fromLatin1(line));
        if (match.hasMatch() && match.captured(1) != "restart_syscall")
            points.append({match.captured(1), ++seen[match.captured(1)]});
    }
    return points;
}

QString Named(const KillPoint& point) {
    return point.call + " #" + QString::number(point.nth);
}

// Our leftovers in the folder: new or old files beside their places, and a change's record.
QStringList LeftoversIn(const QString& folder) {
    static const QRegularExpression leftover("\\.~[A-Za-z0-9]{6}~$");
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(leftover);
}

// Runs strace with these arguments to its end; its standard error.
QByteArray Strace(const QStringList& arguments, const QProcessEnvironment& environment,
                  const QString& folder) {
    QProcess strace;
    strace.setProcessEnvironment(environment);
    strace.setWorkingDirectory(folder);
    strace.start("strace", arguments);
    if (!strace.waitForFinished(60000))
        strace.kill();
    strace.waitForFinished();
    return strace.readAllStandardError();
}

// Under the sanitizers a traced program cannot look for leaks at its end.
QProcessEnvironment Traced(QProcessEnvironment environment) {
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}

// Waits until the process is in that state ('T' stopped, 't' stopped by its tracer).
bool WaitForState(qint64 pid, char state) {
    const QByteArray line = QByteArray("State:\t") + state;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        QFile status("/proc/" + QString::number(pid) + "/status");
        if (status.open(QIODevice::ReadOnly) && status.readAll().contains(line))
            return true;
        QTest::qWait(5);
    }
    return false;
}

} // namespace

class TestKills : public QObject {
    Q_OBJECT

    // Quilldesk's windows doing one Edit (edit_entry) in this sandbox.
    struct Desk : Sandbox {
        Desk() {
            QVERIFY(QDir().mkpath(QString::fromStdString(storeFolder())));
            QVERIFY(QDir().mkpath(path("sources")));
            config = file("edit.dat");
            QCOMPARE(
                core::WriteConfigFile(
                    config, "Test",
                    {{"One", "/apps/one.exe", "C:\\ONE\\WINSOCK.DLL", "001", "C:\\ONE\\W.DLL"},
                     {"Two", "/apps/two.exe", "C:\\TWO\\WINSOCK.DLL", "002", "C:\\TWO\\W.DLL"}}),
                0);
            for (const char* name :
                 {"new winsock", "new wsock32", "other winsock", "other wsock32"})
                write(file(QString("sources/") + name), QByteArray(120000, name[0]) + name);
        }
        void reset() const {
            for (const QString& name : LeftoversIn(QString::fromStdString(storeFolder())))
                QFile::remove(QString::fromStdString(storeFolder()) + "/" + name);
            for (const char* stored : {"Winsock.001", "Wsock32.001", "Winsock.002", "Wsock32.002"})
                write(storeFolder() + "/" + stored, QByteArray("old ") + stored);
        }
        QByteArray stored(const char* name) const { return read(storeFolder() + "/" + name); }
        QString source(const char* name) const { return path(QString("sources/") + name); }
        QStringList arguments(int row, const char* winsock, const char* wsock32) const {
            return {QString::fromStdString(programFolder()), QString::fromStdString(config),
                    QString::number(row), source(winsock), source(wsock32)};
        }
        std::string config;
    };

    // Starts one Edit of entry One, stopped before its Save, and has strace attach to it with
    // these arguments; gives strace's standard error once both have ended.
    static QByteArray TracedEdit(const Desk& desk, const QStringList& straceArguments) {
        QProcess edit;
        edit.setProcessEnvironment(Traced(QProcessEnvironment::systemEnvironment()));
        edit.start(QStringLiteral(EDIT_ENTRY_PATH), desk.arguments(0, "new winsock", "new wsock32")
                                                        << "stop");
        if (!edit.waitForStarted() || !WaitForState(edit.processId(), 'T'))
            return "the Edit did not reach its Save";
        QProcess strace;
        strace.start("strace",
                     straceArguments + QStringList{"-p", QString::number(edit.processId())});
        // Once strace holds it, no call of the Edit's goes untraced.
        const bool held = WaitForState(edit.processId(), 't');
        ::kill(static_cast<pid_t>(edit.processId()), SIGCONT);
        edit.waitForFinished(60000);
        strace.waitForFinished(60000);
        return (held ? "held " : "not held ") + strace.readAllStandardError();
    }

  private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("strace").isEmpty())
            QFAIL("strace not found on PATH: scripts/setup.sh installs it");
    }

    // Quillstart swaps entry 001 into a System folder that holds another application's pair.
    void quillstartKilledAtEachCall() {
        LauncherSandbox box;
        box.stored("001");
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app, "001")});
        const QString system = QString::fromStdString(box.systemFolder());
        const QString store = QString::fromStdString(box.storeFolder());
        const auto reset = [&] {
            for (const QString& name : LeftoversIn(system))
                QFile::remove(system + "/" + name);
            for (const char* name : {"Winsock.dll", "Wsock32.dll"})
                QFile::remove(system + "/" + name);
            LauncherSandbox::write(box.systemFolder() + "/Winsock.dll",
                                   LauncherSandbox::kOldWinsock);
            LauncherSandbox::write(box.systemFolder() + "/Wsock32.dll",
                                   LauncherSandbox::kOldWsock32);
        };
        const QProcessEnvironment environment = Traced(box.environment());
        const QString trace = box.path("trace");
        reset();
        Strace({"-qq", "-o", trace, box.quillstart(), app}, environment, box.path("cwd"));
        QVERIFY(box.swapped("001"));
        const QList<KillPoint> points = KillPoints(LauncherSandbox::read(trace.toStdString()));
        QVERIFY(points.size() > 20);

        int mixedBeforeRepair = 0;
        for (const KillPoint& point : points) {
            reset();
            Strace({"-qq", "-o", "/dev/null", "-e",
                    QString("inject=%1:signal=KILL:when=%2").arg(point.call).arg(point.nth),
                    box.quillstart(), app},
                   environment, box.path("cwd"));
            const bool winsockNew = box.systemFile("Winsock.dll") == "winsock 001";
            const bool wsock32New = box.systemFile("Wsock32.dll") == "wsock32 001";
            mixedBeforeRepair += winsockNew != wsock32New;

            box.run({app});
            const QByteArray where = Named(point).toLatin1();
            QVERIFY2(box.exitCode == 0, where);
            QVERIFY2(box.swapped("001") && box.systemFile("Wsock32.dll") == "wsock32 001", where);
            QVERIFY2(LeftoversIn(system).isEmpty(),
                     where + ": " + LeftoversIn(system).join(' ').toLatin1());
            QVERIFY2(LeftoversIn(store).isEmpty(), where);
            QVERIFY2(LauncherSandbox::read(box.storeFolder() + "/Winsock.001") == "winsock 001" &&
                         LauncherSandbox::read(box.storeFolder() + "/Wsock32.001") == "wsock32 001",
                     where);
        }
        qInfo("Quillstart: %lld kill points; %d left a mixed pair before the next run",
              qlonglong(points.size()), mixedBeforeRepair);
        // The kill between the two exchanges is among them.
        QVERIFY(mixedBeforeRepair > 0);
    }

    // The Edit gives entry One (001) new copies; the later run is an Edit of entry Two (002),
    // whose change under the store's lock repairs what the kill left.
    void editKilledAtEachCall() {
        Desk desk;
        desk.reset();
        const QString store = QString::fromStdString(desk.storeFolder());
        const QString trace = desk.path("trace");
        const QByteArray said = TracedEdit(desk, {"-o", trace});
        QVERIFY2(said.startsWith("held"), said);
        QCOMPARE(desk.stored("Winsock.001"),
                 Sandbox::read(desk.source("new winsock").toStdString()));
        const QList<KillPoint> points = KillPoints(Sandbox::read(trace.toStdString()));
        QVERIFY(points.size() > 20);

        const QByteArray oldPair = "old Winsock.001old Wsock32.001";
        const QByteArray newPair = Sandbox::read(desk.source("new winsock").toStdString()) +
                                   Sandbox::read(desk.source("new wsock32").toStdString());
        int mixedBeforeRepair = 0;
        for (const KillPoint& point : points) {
            desk.reset();
            TracedEdit(desk,
                       {"-o", "/dev/null", "-e",
                        QString("inject=%1:signal=KILL:when=%2").arg(point.call).arg(point.nth)});
            const QByteArray pair = desk.stored("Winsock.001") + desk.stored("Wsock32.001");
            mixedBeforeRepair += pair != oldPair && pair != newPair;

            QProcess later;
            later.start(QStringLiteral(EDIT_ENTRY_PATH),
                        desk.arguments(1, "other winsock", "other wsock32"));
            const QByteArray where = Named(point).toLatin1();
            QVERIFY2(later.waitForFinished(60000) && later.exitCode() == 0,
                     where + ": " + later.readAllStandardError());
            const QByteArray repaired = desk.stored("Winsock.001") + desk.stored("Wsock32.001");
            QVERIFY2(repaired == oldPair || repaired == newPair, where);
            QVERIFY2(desk.stored("Winsock.002") ==
                             Sandbox::read(desk.source("other winsock").toStdString()) &&
                         desk.stored("Wsock32.002") ==
                             Sandbox::read(desk.source("other wsock32").toStdString()),
                     where);
            QVERIFY2(LeftoversIn(store).isEmpty(),
                     where + ": " + LeftoversIn(store).join(' ').toLatin1());
        }
        qInfo("Edit: %lld kill points; %d left a mixed pair before the next run",
              qlonglong(points.size()), mixedBeforeRepair);
        QVERIFY(mixedBeforeRepair > 0);
    }
};

QTEST_GUILESS_MAIN(TestKills)
#include "test_kills.moc"
