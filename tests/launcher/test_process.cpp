// The process start: a program at a path, started directly in its own session, not waited for.

#include "platform/errors.h"
#include "platform/process.h"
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
};

QTEST_GUILESS_MAIN(TestProcess)
#include "test_process.moc"
