#include "access_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QShortcut>

#include <xkbcommon/xkbcommon.h>

#include <memory>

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

Qt::Key LetterOrDigit(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return Qt::Key(key);
    return Qt::Key_unknown;
}

// The us layout, read once from the system's keyboard descriptions; none where they are missing.
xkb_keymap* UsKeymap() {
    static const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap = [] {
        const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
            xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
        const xkb_rule_names us{nullptr, nullptr, "us", nullptr, nullptr};
        return std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>(
            context ? xkb_keymap_new_from_names(context.get(), &us, XKB_KEYMAP_COMPILE_NO_FLAGS)
                    : nullptr,
            xkb_keymap_unref);
    }();
    return keymap.get();
}

// The letter or digit the key gives unshifted on the us layout. The native scan code is the
// key's code in the X and Wayland keymaps alike.
Qt::Key UsLetter(const QKeyEvent& key) {
    xkb_keymap* keymap = UsKeymap();
    const xkb_keysym_t* syms = nullptr;
    if (keymap == nullptr || key.nativeScanCode() == 0 ||
        xkb_keymap_key_get_syms_by_level(keymap, key.nativeScanCode(), 0, 0, &syms) != 1)
        return Qt::Key_unknown;
    if (syms[0] >= XKB_KEY_a && syms[0] <= XKB_KEY_z)
        return Qt::Key(Qt::Key_A + static_cast<int>(syms[0] - XKB_KEY_a));
    return LetterOrDigit(static_cast<int>(syms[0]));
}

} // namespace

Qt::Key AccessLetter(const QKeyEvent& key) {
    const Qt::Key own = LetterOrDigit(key.key());
    return own != Qt::Key_unknown ? own : UsLetter(key);
}

bool IsAltLetter(const QKeyEvent& key) {
    return (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::AltModifier &&
           AccessLetter(key) != Qt::Key_unknown;
}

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

QAction* FrontWindowAccessKeys::MenuCarrying(const QKeySequence& pressed) const {
    for (QAction* menu : menuBar_.actions())
        if (menu->isVisible() && menu->isEnabled() &&
            QKeySequence::mnemonic(menu->text()) == pressed)
            return menu;
    return nullptr;
}

QWidget* FrontWindowAccessKeys::FrontCarries(const QKeySequence& pressed) const {
    const QMdiSubWindow* front = area_.activeSubWindow();
    const QWidget* focus = QApplication::focusWidget();
    if (front == nullptr || front->widget() == nullptr || focus == nullptr ||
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
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto* receiver = qobject_cast<QWidget*>(watched);
    const auto& key = *static_cast<QKeyEvent*>(event);
    // Alt pressed in an open menu closes it, as the period's menus do; the letter pressed with
    // it is still the menus', not the window's behind them.
    if (key.key() == Qt::Key_Alt && type == QEvent::KeyPress &&
        QApplication::activePopupWidget() != nullptr)
        altFromMenu_ = true;
    else if (key.key() == Qt::Key_Alt && type == QEvent::KeyRelease)
        altFromMenu_ = false;
    if (receiver == nullptr || type == QEvent::KeyRelease ||
        QApplication::activePopupWidget() != nullptr || !IsAltLetter(key))
        return false;
    // A letter that no shortcut took comes as a key press: it types nothing.
    if (receiver->window() != menuBar_.window())
        return type == QEvent::KeyPress;
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, AccessLetter(key)));
    QWidget* control = altFromMenu_ ? nullptr : FrontCarries(pressed);
    QAction* menu = MenuCarrying(pressed);
    if (control == nullptr && menu != nullptr && !altFromMenu_)
        return false;
    // Taken from the shortcuts, the key comes back as a key press, which presses the control
    // before the focused box would type it, opens the menu after a menu, or does nothing where
    // only a window behind carries the letter.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    else if (control != nullptr)
        Press(*control);
    else if (menu != nullptr)
        menuBar_.setActiveAction(menu);
    return true;
}

} // namespace platform::gui
