#pragma once

// A private world for one run of the built Quillstart: a copy of the executable with its own
// winsock store, settings, a System folder, applications that leave a marker, and no display.

#include "descendants.h"
#include "launcher/quillstart.h"
#include "launcher_messages.h"
#include "sandbox.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

class LauncherSandbox : public Sandbox {
  public:
    LauncherSandbox() {
        QVERIFY(AdoptDescendants());
        QDir root(dir.path());
        for (const char* folder : {"program/Winsock", "apps", "bin", "cwd"})
            root.mkpath(folder);
        QFile::copy(QStringLiteral(QUILLSTART_PATH), quillstart());
        write(systemFolder() + "/Winsock.dll", kOldWinsock);
        write(systemFolder() + "/Wsock32.dll", kOldWsock32);
        writeScript(path("bin/nmcli"), "printf '%s ' \"$@\" > \"$0.args\"; pwd -P >> \"$0.args\"");
    }

    static constexpr const char* kOldWinsock = "winsock of the last application";
    static constexpr const char* kOldWsock32 = "wsock32 of the last application";

    QString quillstart() const { return path("program/Quillstart"); }
    QString marker() const { return path("started"); }
    QString nmcliArguments() const { return path("bin/nmcli.args"); }

    // An application that records the folder it was started in, under the sandbox.
    QString app(const QString& name = "apps/app.sh") const {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        writeScript(file, "pwd -P > \"" + marker() + ".new\" && mv \"" + marker() + ".new\" \"" +
                              marker() + "\"");
        return file;
    }

    static void writeScript(const QString& file, const QString& body) {
        write(file.toStdString(), ("#!/bin/sh\n" + body + "\n").toLocal8Bit());
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void stored(const QString& storeId, bool withWsock32 = true) const {
        write(storeFolder() + "/Winsock." + storeId.toStdString(), "winsock " + storeId.toLatin1());
        if (withWsock32)
            write(storeFolder() + "/Wsock32." + storeId.toStdString(),
                  "wsock32 " + storeId.toLatin1());
    }

    // A default configuration with this header version and these application records, each
    // written exactly as given (name, command, winsock source, StoreId, wsock32 source).
    void defaultConfig(const QList<QStringList>& records, const QString& version = "VER: 1.1.001") {
        QStringList header{"Test"};
        if (!version.isNull())
            header << version;
        QByteArray bytes = Record(header);
        for (const QStringList& record : records)
            bytes += Record(record);
        write(file("default.dat"), bytes);
        setDefault(path("default.dat"));
    }
    void emptyDefaultConfig() {
        write(file("default.dat"), {});
        setDefault(path("default.dat"));
    }
    void setDefault(const QString& value) const {
        QCOMPARE(
            platform::SaveSetting(platform::kAppKey, "Configs", "Default", value.toStdString()), 0);
    }
    static QStringList Entry(const QString& command, const QString& storeId = "001") {
        return {"App", command, "C:\\WINSOCK.DLL", storeId, ""};
    }

    // The message program beside the copy, as an installation has it.
    void withMessageProgram() const {
        QFile::copy(QStringLiteral(QILMSGBOX_PATH), path("program/qilmsgbox"));
    }

    // Quillstart's environment: without a display unless the settings ("NAME=value") name one.
    QProcessEnvironment environment(const QStringList& settings = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        for (const QString& setting : settings)
            environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        environment.insert("XDG_CONFIG_HOME", path("config"));
        environment.insert("PATH", path("bin") + ":/usr/bin:/bin");
        return environment;
    }

    // Starts Quillstart with these arguments from the folder cwd/, in that environment; or, given
    // one, the program that starts it.
    void start(QProcess& process, const QStringList& arguments, const QStringList& settings = {},
               const QString& program = {}) const {
        process.setProcessEnvironment(environment(settings));
        process.setWorkingDirectory(path("cwd"));
        process.start(program.isEmpty() ? quillstart() : program, arguments);
    }

    // Runs Quillstart, or the program that starts it, to its end.
    void run(const QStringList& arguments, const QStringList& settings = {},
             const QString& program = {}) {
        QProcess process;
        start(process, arguments, settings, program);
        finished(process);
    }
    void finished(QProcess& process) {
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        exitCode = process.exitCode();
        errors = process.readAllStandardError();
    }

    // What the standard-error form of these messages prints, in order.
    static QByteArray Shown(std::initializer_list<launcher::LauncherMessage> messages) {
        QByteArray shown;
        for (launcher::LauncherMessage which : messages) {
            const ExpectedLauncherMessage& m = Expected(which);
            shown += QByteArray::fromStdString(m.title + "\n" + m.text + "\n");
        }
        return shown;
    }

    QByteArray systemFile(const char* name) const { return read(systemFolder() + "/" + name); }
    bool swapped(const QString& storeId) const {
        return systemFile("Winsock.dll") == "winsock " + storeId.toLatin1();
    }
    bool systemUntouched() const {
        return systemFile("Winsock.dll") == kOldWinsock && systemFile("Wsock32.dll") == kOldWsock32;
    }

    int exitCode = -1;
    QByteArray errors;

  private:
    static QByteArray Record(const QStringList& fields) {
        QStringList quoted;
        for (const QString& field : fields)
            quoted << '"' + field + '"';
        return quoted.join(',').toLocal8Bit() + "\r\n";
    }
};

// The folder the application recorded, once it has started; Quillstart does not wait for it.
inline QString StartedIn(const LauncherSandbox& box) {
    QFile marker(box.marker());
    for (int tries = 0; tries < 100 && !marker.exists(); ++tries)
        QTest::qWait(50);
    return marker.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(marker.readAll()).trimmed()
                                            : QString();
}

// Quillstart has ended; once everything it started has ended too, an application it had started
// would have left its marker.
inline bool NothingStarted(const LauncherSandbox& box) {
    WaitForDescendants();
    return !QFile::exists(box.marker());
}

inline QString Canonical(const QString& folder) {
    return QFileInfo(folder).canonicalFilePath();
}
