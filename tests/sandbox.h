#pragma once

// A private world for one test: settings, System folder and program folder in a temporary folder.

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

class Sandbox {
  public:
    Sandbox() {
        QDir(dir.path()).mkpath("config");
        QDir(dir.path()).mkpath("system");
        QDir(dir.path()).mkpath("program");
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        qunsetenv("WINEPREFIX");
        QCOMPARE(
            platform::SaveSetting(platform::kAppKey, "Options", "SystemFolder", systemFolder()), 0);
        platform::OverrideProgramFolder(programFolder());
    }
    ~Sandbox() {
        platform::OverrideProgramFolder({});
        platform::SetMsgBoxResponder({});
        // Qt cannot name a file whose name is not UTF-8, so it would leave one behind.
        std::error_code ignored;
        std::filesystem::remove_all(dir.path().toStdString(), ignored);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    std::string file(const QString& name) const { return path(name).toStdString(); }
    std::string systemFolder() const { return file("system"); }
    std::string programFolder() const { return file("program"); }
    std::string storeFolder() const { return programFolder() + "/Winsock"; }

    static void write(const std::string& path, const QByteArray& bytes) {
        QFile out(QString::fromStdString(path));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // Writes the bytes, then grows the file with zero bytes to the size, which takes no room on
    // disk: a huge file made in no time.
    static void writeSparse(const std::string& path, const QByteArray& bytes, qint64 size) {
        write(path, bytes);
        QVERIFY(QFile::resize(QString::fromStdString(path), size));
    }
    // Puts what is no regular file at the path: a "pipe" with no writer, a link to a "device"
    // that never ends, or a "folder".
    static void putNonFile(const std::string& path, const QString& kind) {
        if (kind == "pipe")
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        else if (kind == "device")
            QVERIFY(QFile::link("/dev/zero", QString::fromStdString(path)));
        else
            QVERIFY(QDir().mkdir(QString::fromStdString(path)));
    }
    static QByteArray read(const std::string& path) {
        QFile in(QString::fromStdString(path));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Records each message and gives the scripted answers in turn (OK when none is left).
class ScriptedMsgBox {
  public:
    explicit ScriptedMsgBox(std::vector<int> answers = {}) : answers_(std::move(answers)) {
        platform::SetMsgBoxResponder([this](const platform::Message& message) {
            shown.push_back(message);
            if (next_ < answers_.size())
                return answers_[next_++];
            return static_cast<int>(platform::vbOK);
        });
    }
    ~ScriptedMsgBox() { platform::SetMsgBoxResponder({}); }

    std::vector<platform::Message> shown;

  private:
    std::vector<int> answers_;
    size_t next_ = 0;
};

// Sets an environment variable (or unsets it, for a null value) until the end of the scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    bool wasSet_;
    QByteArray old_;
};

// The start of a Windows program: "MZ", a PE header at 0x40 and the given machine field
// (0x014c a 32-bit program, 0x8664 a 64-bit one).
inline QByteArray WindowsProgram(quint16 machine) {
    QByteArray bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3c] = 0x40;
    bytes += QByteArray("PE\0\0", 4);
    bytes += char(machine & 0xff);
    bytes += char(machine >> 8);
    return bytes + "rest of the program";
}
