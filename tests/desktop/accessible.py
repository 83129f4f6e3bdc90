"""Reading the programs' windows through the accessibility tree, as a screen reader does.

Every read asks the program afresh: the suite runs no event loop that would keep a cache of the
tree up to date, so nothing is cached."""

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import Atspi  # noqa: E402

from desktop import wait_for  # noqa: E402

ALERT = pyatspi.ROLE_ALERT
COMBO_BOX = pyatspi.ROLE_COMBO_BOX
DIALOG = pyatspi.ROLE_DIALOG
FRAME = pyatspi.ROLE_FRAME
LABEL = pyatspi.ROLE_LABEL
LAYERED_PANE = pyatspi.ROLE_LAYERED_PANE
IMAGE = pyatspi.ROLE_IMAGE
LIST_ITEM = pyatspi.ROLE_LIST_ITEM
PUSH_BUTTON = pyatspi.ROLE_PUSH_BUTTON
TEXT = pyatspi.ROLE_TEXT

# Menus hold many items that are never shown unless opened; walking them would only cost time.
_SKIPPED_ROLES = {pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_POPUP_MENU}


def desktop_apps():
    return [app for app in pyatspi.Registry.getDesktop(0) if app is not None]


def application(name, pid=None):
    """The running program of this name on the accessibility bus, once it is there; the one with
    this process id, when one is given."""
    def found():
        for app in desktop_apps():
            try:
                if app.name == name and (pid is None or app.get_process_id() == pid):
                    app.set_cache_mask(Atspi.Cache.NONE)
                    return app
            except gi.repository.GLib.Error:
                continue
        return None
    return wait_for(found, f"{name} on the accessibility bus")


def _states(node):
    return node.getState()


def showing(node):
    """Whether the object is on the screen; one that has gone is not."""
    try:
        return _states(node).contains(pyatspi.STATE_SHOWING)
    except gi.repository.GLib.Error:
        return False


def focused(node):
    return _states(node).contains(pyatspi.STATE_FOCUSED)


def enabled(node):
    return _states(node).contains(pyatspi.STATE_ENABLED)


def selected_names(root):
    """The names of the list entries shown below root that are selected."""
    return [item.name for item in find_all(root, LIST_ITEM)
            if _states(item).contains(pyatspi.STATE_SELECTED)]


def _children(node):
    try:
        return [child for child in node if child is not None]
    except gi.repository.GLib.Error:
        return []


def walk(node):
    """The node and everything below it, depth first, menus left out."""
    yield node
    for child in _children(node):
        try:
            if child.getRole() in _SKIPPED_ROLES:
                continue
        except gi.repository.GLib.Error:
            continue
        yield from walk(child)


def find_all(root, role=None, name=None, shown=True):
    """The objects below root (and root itself) of this role and name; only those shown on the
    screen unless told otherwise."""
    matches = []
    for node in walk(root):
        try:
            if role is not None and node.getRole() != role:
                continue
            if name is not None and node.name != name:
                continue
            if shown and not showing(node):
                continue
        except gi.repository.GLib.Error:
            continue
        matches.append(node)
    return matches


def find(root, role=None, name=None):
    matches = find_all(root, role, name)
    return matches[0] if matches else None


def wait_find(root, role=None, name=None, what=None):
    kind = str(role)[5:].lower().replace("_", " ") if role is not None else "object"
    return wait_for(lambda: find(root, role, name), what or f"a {kind} named {name!r} shown")


def menu_entries(frame, title):
    """The names of the entries of the menu of this title in the frame's menu bar."""
    for bar in _children(frame):
        if bar.getRole() != pyatspi.ROLE_MENU_BAR:
            continue
        for menu in _children(bar):
            if menu.name == title:
                return [entry.name for popup in _children(menu) for entry in _children(popup)]
    return []


def menu_title(frame, title):
    """The title of a menu in the frame's menu bar, where a person clicks to open it."""
    for bar in _children(frame):
        if bar.getRole() == pyatspi.ROLE_MENU_BAR:
            for menu in _children(bar):
                if menu.name == title:
                    return menu
    return None


def open_menu_entries(frame):
    """The names of the entries of the frame's menus that are open on the screen."""
    return [entry.name for bar in _children(frame) if bar.getRole() == pyatspi.ROLE_MENU_BAR
            for menu in _children(bar) for popup in _children(menu) if showing(popup)
            for entry in _children(popup) if entry.name]


def focus(root):
    """The innermost object that has the keyboard focus, or None."""
    deepest = None
    for node in walk(root):
        try:
            if focused(node):
                deepest = node
        except gi.repository.GLib.Error:
            continue
    return deepest


def focus_name(root):
    node = focus(root)
    return node.name if node is not None else None


def text(node):
    contents = node.queryText()
    return contents.getText(0, contents.characterCount)


def texts(root):
    """The text of each object shown below root that holds text, such as a read-only page."""
    found = []
    for node in walk(root):
        try:
            if showing(node) and "Text" in pyatspi.listInterfaces(node):
                found.append(text(node))
        except gi.repository.GLib.Error:
            continue
    return found


def extents(node):
    """The node's place and size on the screen, in pixels."""
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def centre(node):
    """The node's middle on the screen, where a person would click it."""
    place = extents(node)
    return place.x + place.width // 2, place.y + place.height // 2
