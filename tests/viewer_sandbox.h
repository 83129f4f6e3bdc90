#pragma once

// A help viewer of the test's own: a private runtime folder for its socket, and QilHelp with the
// help file in the sandbox's program folder, as they are installed beside the programs.

#include "platform/gui/help_channel.h"
#include "platform/process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

#include <string>

class ViewerSandbox {
  public:
    explicit ViewerSandbox(const std::string& programFolder) {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const QString folder = QString::fromStdString(programFolder);
        QFile::link(QStringLiteral(QILHELP_PATH), folder + "/QilHelp");
        QFile::copy(QStringLiteral(QIL_HLP_SOURCE), folder + "/QIL.HLP");
        helpFile = programFolder + "/QIL.HLP";
    }
    ~ViewerSandbox() { EndViewer(); }

    static bool ViewerRuns() { return platform::gui::HelpViewerAnswers(); }
    // A process that has ended but is not yet reaped counts as ended.
    static bool ProcessRuns(qint64 pid) { return !platform::ProcessEnded(pid); }

    // Ends the viewer that serves the sandbox, if one does.
    void EndViewer() {
        if (!ViewerRuns())
            return;
        const auto reply =
            platform::gui::SendHelpCall({helpFile, platform::gui::HELP_FORCEFILE, {}, 0});
        if (!reply)
            return;
        ::kill(static_cast<pid_t>(reply->viewerPid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessRuns(reply->viewerPid), 10000);
    }

    QTemporaryDir runtime;
    std::string helpFile;
};
