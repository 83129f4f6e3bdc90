// The installed commands' own help: Quilldesk --help and --version, QilHelp --help print and
// end without opening a window, so without any display.

#include <QProcess>
#include <QtTest>

// Starts the built programs as child processes with a help or version option and checks that each
// exits normally with code 0, prints the expected text and writes nothing to standard error.
class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    void printsAndEndsWithoutADisplay_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed");
        QTest::newRow("Quilldesk --help") << QUILLDESK_PATH << "--help"
                                          << "Usage: Quilldesk [--help | --version]\n";
        QTest::newRow("Quilldesk --version") << QUILLDESK_PATH << "--version"
                                             << "Quilldesk " QUILLET_VERSION "\n";
        QTest::newRow("QilHelp --help") << QILHELP_PATH << "--help"
                                        << "Usage: QilHelp [FILE]\n";
    }
    void printsAndEndsWithoutADisplay() {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, printed);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, since a platform such as offscreen, set for the test run,
        // would hide a program's need for a display.
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(display);
        process.setProcessEnvironment(environment);
        process.start(program, {option});
        // A program that entered its event loop would still be running after ten seconds; the test
        // then fails and QProcess kills it on destruction.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        // Only the beginning is compared, so more help text may follow.
        QVERIFY2(out.startsWith(printed), qPrintable(out));
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
