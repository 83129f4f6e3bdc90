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

    // Quillstart swaps entry 001 into a System folder that holds another application's pair,
    // under each of the spellings the row names.
    struct Start : LauncherSandbox {
        explicit Start(const QStringList& names) : names(names) {
            stored("001");
            app = LauncherSandbox::app();
            defaultConfig({Entry(app, "001")});
            system = QString::fromStdString(systemFolder());
            environment = Traced(LauncherSandbox::environment());
            reset();
        }
        void reset() const {
            for (const QString& name : QDir(system).entryList(QDir::Files))
                QFile::remove(system + "/" + name);
            for (const QString& name : names)
                write((system + "/" + name).toStdString(),
                      name.startsWith("wi", Qt::CaseInsensitive) ? kOldWinsock : kOldWsock32);
        }
        // Quillstart started under strace with these arguments, to its end.
        void traced(const QStringList& arguments) const {
            Strace(arguments + QStringList{quillstart(), app}, environment, path("cwd"));
        }
        static QStringList Killed(const KillPoint& point) {
            return {"-qq", "-o", "/dev/null", "-e",
                    QString("inject=%1:signal=KILL:when=%2").arg(point.call).arg(point.nth)};
        }
        QList<KillPoint> points() const {
            const QString trace = path("trace");
            traced({"-qq", "-o", trace});
            return KillPoints(read(trace.toStdString()));
        }
        // Some spellings hold 001's library and others the old one.
        bool mixed() const {
            int swapped = 0;
            for (const QString& name : names)
                swapped += read((system + "/" + name).toStdString()).endsWith(" 001");
            return swapped != 0 && swapped != names.size();
        }
        // After a whole swap: every spelling holds 001's library, the store its copies, and no
        // leftover of ours is anywhere.
        QByteArray wrong() const {
            QByteArray wrong;
            for (const QString& name : names) {
                const QByteArray expected =
                    name.startsWith("wi", Qt::CaseInsensitive) ? "winsock 001" : "wsock32 001";
                if (read((system + "/" + name).toStdString()) != expected)
                    wrong += " " + name.toLatin1();
            }
            const QStringList leftovers = LeftoversIn(system) + LeftoversIn(store());
            if (!leftovers.isEmpty())
                wrong += " leftovers: " + leftovers.join(' ').toLatin1();
            if (read(storeFolder() + "/Winsock.001") != "winsock 001" ||
                read(storeFolder() + "/Wsock32.001") != "wsock32 001")
                wrong += " the store";
            return wrong;
        }
        QString store() const { return QString::fromStdString(storeFolder()); }

        QStringList names;
        QString app, system;
        QProcessEnvironment environment;
    };

    static void Spellings() {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one spelling each") << QStringList{"Winsock.dll", "Wsock32.dll"};
        QTest::newRow("WSOCK32.DLL beside wsock32.dll")
            << QStringList{"winsock.dll", "wsock32.dll", "WSOCK32.DLL"};
    }

  private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("strace").isEmpty())
            QFAIL("strace not found on PATH: scripts/setup.sh installs it");
    }

    void quillstartKilledAtEachCall_data() { Spellings(); }
    void quillstartKilledAtEachCall() {
        QFETCH(QStringList, names);
        Start box(names);
        const QList<KillPoint> points = box.points();
        QVERIFY(box.wrong().isEmpty());
        QVERIFY(points.size() > 20);

        int mixedBeforeRepair = 0;
        for (const KillPoint& point : points) {
            box.reset();
            box.traced(Start::Killed(point));
            mixedBeforeRepair += box.mixed();
            box.run({box.app});
            const QByteArray wrong = box.wrong();
            QVERIFY2(box.exitCode == 0 && wrong.isEmpty(), Named(point).toLatin1() + ":" + wrong);
        }
        qInfo("Quillstart: %lld kill points; %d left a mixed pair before the next run",
              qlonglong(points.size()), mixedBeforeRepair);
        // The kill between the exchanges is among them.
        QVERIFY(mixedBeforeRepair > 0);
    }

    // The run that repairs a swap cut off between its exchanges is killed in turn, at each of
    // its calls: the run after it still finds everything whole.
    // The second row's three exchanges give two cut-off swaps and some 440 kill points: it runs
    // when QUILLET_KILL_TABLE=long, the first in CI.
    void repairKilledAtEachCall_data() { Spellings(); }
    void repairKilledAtEachCall() {
        QFETCH(QStringList, names);
        if (names.size() > 2 && qgetenv("QUILLET_KILL_TABLE") != "long")
            QSKIP("the longer run: QUILLET_KILL_TABLE=long");
        Start box(names);
        QList<KillPoint> cutting;
        for (const KillPoint& point : box.points()) {
            box.reset();
            box.traced(Start::Killed(point));
            if (box.mixed())
                cutting.append(point);
        }
        QVERIFY(!cutting.isEmpty());
        int repairPoints = 0;
        for (const KillPoint& cut : cutting) {
            box.reset();
            box.traced(Start::Killed(cut));
            const QList<KillPoint> repair = box.points();
            repairPoints += int(repair.size());
            for (const KillPoint& point : repair) {
                box.reset();
                box.traced(Start::Killed(cut));
                box.traced(Start::Killed(point));
                box.run({box.app});
                const QByteArray wrong = box.wrong();
                QVERIFY2(box.exitCode == 0 && wrong.isEmpty(),
                         Named(cut).toLatin1() + ", then " + Named(point).toLatin1() + ":" + wrong);
            }
        }
        qInfo("Repair: %lld cut-off swaps, %d kill points of their repair",
              qlonglong(cutting.size()), repairPoints);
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
