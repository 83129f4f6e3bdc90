#include "access_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QShortcut>

namespace platform::gui {

namespace {

// The control that an access key of this widget acts on, or none: a button itself, or a
// label's buddy.
QWidget* AccessKeyControl(QWidget& widget, QString& caption) {
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        caption = button->text();
        return button;
    }
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        caption = label->text();
        return label->buddy();
    }
    return nullptr;
}

bool InUse(const QWidget* widget) {
    return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

// A button's access key presses it where the focus is; a label's moves the focus to its buddy.
void Press(QWidget& control) {
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->animateClick();
    else
        control.setFocus(Qt::ShortcutFocusReason);
}

} // namespace

FrontWindowAccessKeys::FrontWindowAccessKeys(QMenuBar& menuBar, QMdiArea& area)
    : QObject(&menuBar), menuBar_(menuBar), area_(area) {
    QCoreApplication::instance()->installEventFilter(this);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), menuBar.window());
    connect(f10, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = menuBar_.actions();
        if (!menus.isEmpty())
            menuBar_.setActiveAction(menus.first());
    });
}

QWidget* FrontWindowAccessKeys::Contested(const QKeyEvent& key) const {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    bool menuCarries = false;
    for (const QAction* menu : menuBar_.actions())
        menuCarries = menuCarries || (menu->isVisible() && menu->isEnabled() &&
                                      QKeySequence::mnemonic(menu->text()) == pressed);
    const QMdiSubWindow* front = area_.activeSubWindow();
    const QWidget* focus = QApplication::focusWidget();
    if (!menuCarries || front == nullptr || front->widget() == nullptr || focus == nullptr ||
        !front->isAncestorOf(focus))
        return nullptr;
    for (QWidget* widget : front->widget()->findChildren<QWidget*>()) {
        QString caption;
        QWidget* control = AccessKeyControl(*widget, caption);
        if (InUse(widget) && InUse(control) && QKeySequence::mnemonic(caption) == pressed)
            return control;
    }
    return nullptr;
}

bool FrontWindowAccessKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    QWidget* control = Contested(*static_cast<QKeyEvent*>(event));
    if (control == nullptr)
        return false;
    // Taken from the shortcuts, the key comes back as a key press, which presses the control
    // before the focused box would type it.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    else
        Press(*control);
    return true;
}

} // namespace platform::gui
