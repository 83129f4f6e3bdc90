// Message boxes: the installed responder, or standard error when no window can show them.

#include "platform/msgbox.h"
#include "sandbox.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace platform;

// Checks where a message box's text goes and which button it reports. With an empty responder set,
// MsgBox runs while standard error points at a sandbox file, and both the captured bytes and the
// answer are compared. With a ScriptedMsgBox in place, the call has to reach it with text, title,
// style and help reference unchanged.
class TestMsgBox : public QObject {
    Q_OBJECT

  private slots:
    void messageWithoutDisplayGoesToStandardError_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(vbOKOnly + vbInformation) << int(vbOK);
        QTest::newRow("Yes/No") << int(vbYesNo + vbQuestion) << int(vbYes);
        QTest::newRow("Yes/No/Cancel") << int(vbYesNoCancel + vbExclamation) << int(vbYes);
    }
    void messageWithoutDisplayGoesToStandardError() {
        QFETCH(int, style);
        QFETCH(int, answer);
        Sandbox sandbox;
        SetMsgBoxResponder({});
        const std::string captured = sandbox.file("stderr.txt");
        const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(file >= 0);
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(file, STDERR_FILENO);
        const int given =
            MsgBox("Welcome\r\n\r\nSecond part", style, "Quillet - Title", "QIL.HLP", 12);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        ::close(file);
        // Compared only after standard error is restored: a failing QCOMPARE returns from the
        // function at once and would otherwise leave later output going to the file.
        QCOMPARE(given, answer);
        QCOMPARE(Sandbox::read(captured),
                 QByteArray("Quillet - Title\nWelcome\r\n\r\nSecond part\n"));
    }

    void messageGoesToTheInstalledResponder() {
        // vbNo differs from the vbYes that a vbYesNo box gives without a responder, so getting it
        // back shows that the script answered.
        ScriptedMsgBox script({vbNo});
        QCOMPARE(MsgBox("text", vbYesNo, "Title", "QIL.HLP", 12), int(vbNo));
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(script.shown[0].text, std::string("text"));
        QCOMPARE(script.shown[0].title, std::string("Title"));
        QCOMPARE(script.shown[0].style, int(vbYesNo));
        QCOMPARE(script.shown[0].helpContext, 12);
        QCOMPARE(script.shown[0].helpFile, std::string("QIL.HLP"));
    }
};

QTEST_GUILESS_MAIN(TestMsgBox)
#include "test_msgbox.moc"
