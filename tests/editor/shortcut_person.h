#pragma once

// The person at the modal shortcut dialog: when it opens, does what the test asks with it.

#include "editor/frmAddLink.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

class ShortcutPerson {
  public:
    using Act = std::function<void(editor::frmAddLink& dialog)>;

    // Each time a shortcut dialog is shown, runs the act on it; Don't Add when none is given.
    explicit ShortcutPerson(Act act = DontAdd) : act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<editor::frmAddLink*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog == handled_)
                return;
            handled_ = dialog;
            ++shown;
            act_(*dialog);
        });
        timer_.start();
    }

    static void DontAdd(editor::frmAddLink& dialog) { dialog.cmdDontAdd->click(); }

    int shown = 0;

  private:
    Act act_;
    QTimer timer_;
    QPointer<editor::frmAddLink> handled_;
};
