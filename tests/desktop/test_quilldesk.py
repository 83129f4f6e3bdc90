"""Quilldesk and Quillstart used from outside, as a person meets them on a desktop.

Run alone: /usr/bin/python3 tests/desktop/test_quilldesk.py [-v] [Case.test_name]
QUILLET_PROGRAMS names the built programs' folder (build/bin by default) and
QUILLET_DESKTOP_FAILURES where the screenshot of each failure goes.
"""

import functools
import os
import re
import shutil
import stat
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Account, Desktop, missing_tools, wait_for  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAMS = os.environ.get("QUILLET_PROGRAMS", os.path.join(SOURCE, "build", "bin"))
FAILURES = os.environ.get("QUILLET_DESKTOP_FAILURES",
                          os.path.join(SOURCE, "build", "tests", "desktop"))

DESKTOP = None
# A second display with no window manager at all.
BARE = None
# A third with two monitors side by side, the left one primary.
MONITORS = None
# The reader of the accessibility tree, imported once the session bus it reads is there.
a11y = None


def setUpModule():
    missing = missing_tools()
    if missing:
        raise AssertionError("the desktop suite cannot run without: " + ", ".join(missing))
    for program in ("Quilldesk", "Quillstart", "QilHelp", "qilmsgbox"):
        if not os.access(os.path.join(PROGRAMS, program), os.X_OK):
            raise AssertionError(f"no built {program} in {PROGRAMS}")
    global DESKTOP, BARE, MONITORS, a11y
    os.makedirs(FAILURES, exist_ok=True)
    for old in os.listdir(FAILURES):
        if old.endswith(".png"):
            os.remove(os.path.join(FAILURES, old))
    DESKTOP = Desktop()
    BARE = Desktop(beside=DESKTOP, window_manager=False)
    MONITORS = Desktop(beside=DESKTOP, monitors=[(0, 0, 1024, 768), (1024, 0, 1024, 768)])
    try:
        DESKTOP.start()
        BARE.start()
        MONITORS.start()
    except BaseException:
        tearDownModule()
        raise
    DESKTOP.keep_what_runs()
    BARE.keep = MONITORS.keep = DESKTOP.keep
    import accessible
    a11y = accessible


def tearDownModule():
    for desktop in (MONITORS, BARE, DESKTOP):
        if desktop:
            desktop.stop()


def _screenshot_on_failure(test):
    @functools.wraps(test)
    def run(self):
        try:
            test(self)
        except BaseException:
            shot = os.path.join(FAILURES, f"{type(self).__name__}.{test.__name__}.png")
            self.desktop.screenshot(shot)
            print(f"\nscreenshot of the failure: {shot}", file=sys.stderr)
            raise
    return run


class DesktopCase(unittest.TestCase):
    """Each test is a fresh account with Quilldesk started and its main window active."""

    def __init_subclass__(cls, **options):
        super().__init_subclass__(**options)
        for name, member in list(vars(cls).items()):
            if name.startswith("test") and callable(member):
                setattr(cls, name, _screenshot_on_failure(member))

    # The case runs on the desktop with a window manager unless it asks for the bare one or the
    # one of two monitors.
    bare = False
    two_monitors = False

    @property
    def desktop(self):
        return BARE if self.bare else MONITORS if self.two_monitors else DESKTOP

    def setUp(self):
        self.account = Account(self.desktop, PROGRAMS)
        self.addCleanup(self.account.end)
        self.quilldesk = self.start_program("Quilldesk")
        self.main = a11y.wait_find(self.quilldesk, a11y.FRAME, "Quillet")
        if not self.bare:
            self.wait_active("Quillet")

    def start_program(self, program, *arguments):
        process = self.account.start(program, *arguments)
        return a11y.application(program, process.pid)

    def wait_active(self, title):
        wait_for(lambda: self.desktop.active_window_name() == title,
                 f"the window {title!r} to be active")

    def window(self, title):
        """A child window of the main window, once it is shown."""
        return a11y.wait_find(self.main, a11y.FRAME, title, f"the window {title!r} shown")

    def box(self, parent, name):
        return a11y.wait_find(parent, a11y.TEXT, name, f"the box {name!r} shown")

    def wait_text(self, box, expected):
        wait_for(lambda: a11y.text(box) == expected,
                 lambda: f"{expected!r} in the box {box.name!r} (it holds {a11y.text(box)!r})")

    def message(self, title):
        """A message box of Quilldesk's, once it is shown: a window of its own."""
        return a11y.wait_find(self.quilldesk, a11y.ALERT, title, f"the message {title!r} shown")

    def area(self):
        """The main window's area that holds its child windows."""
        return a11y.extents(a11y.find(self.main, a11y.LAYERED_PANE))

    def message_text(self, box):
        return "\n".join(label.name for label in a11y.find_all(box, a11y.LABEL))

    def read_if_there(self, relative):
        try:
            return self.account.read(relative)
        except FileNotFoundError:
            return None

    def default_configuration(self, *names):
        """A saved configuration of these applications, each with its stored winsock, made the
        default; its window is opened from the File menu."""
        path = self.account.path("home/mine.dat")
        records = ['"Home","VER: 1.1.001"']
        for number, name in enumerate(names, 1):
            store_id = f"{number:03d}"
            self.account.write(f"bin/Winsock/Winsock.{store_id}", f"winsock of {name}")
            source = self.account.write(f"sources/{name}.dll", f"winsock of {name}")
            records.append(f'"{name}","/usr/bin/true","{source}","{store_id}",""')
        self.account.write("home/mine.dat", "\r\n".join(records) + "\r\n")
        with open(self.account.path("home/.config/QIL.ini"), "a") as settings:
            settings.write(f"[Configs]\nDefault={path}\n")
        self.desktop.key("alt+f", "d")
        return self.window("mine.dat")

    def restore_main_window(self, width, height):
        frame = a11y.extents(self.main)
        # A double click on the title bar gives a maximised window back its own size.
        self.desktop.xdotool("mousemove", "--sync", str(frame.x + frame.width // 2),
                             str(max(frame.y - 8, 1)), "click", "--repeat", "2", "--delay", "80",
                             "1")
        window = self.desktop.xdotool("search", "--name", "^Quillet$").split()[0]
        wait_for(lambda: "MAXIMIZED" not in self.desktop.xprop("-id", window, "_NET_WM_STATE"),
                 "the main window restored")
        self.desktop.xdotool("windowsize", "--sync", window, str(width), str(height))
        wait_for(lambda: (a11y.extents(self.main).width, a11y.extents(self.main).height) ==
                 (width, height), "the main window at its new size")

    def front_window(self):
        """The title of the child window that holds the keyboard focus, or None."""
        for frame in a11y.find_all(self.main, a11y.FRAME):
            if frame.name != "Quillet" and a11y.focus(frame) is not None:
                return frame.name
        return None

    def wait_front(self, title):
        wait_for(lambda: self.front_window() == title,
                 lambda: f"the keys in {title!r}, not in {self.front_window()!r}")

    def save_new_application(self, winsock=None):
        """Saves a new application "Mail" in a new configuration; gives the shortcut dialog that
        then asks."""
        if winsock is None:
            winsock = self.account.write("sources/winsock.dll", "winsock")
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        self.desktop.key("alt+a")
        self.window("Add Winsock")
        self.desktop.type("Mail")
        self.desktop.key("Tab")
        self.desktop.type("/usr/bin/true")
        self.desktop.key("alt+w")
        self.desktop.type(winsock)
        self.desktop.key("Return")
        return a11y.wait_find(self.quilldesk, a11y.DIALOG, "Add Link?")

    def help_topic(self):
        """What the help viewer shows, read afresh at each call, once it is up and active."""
        viewer = a11y.application("QilHelp")
        self.wait_active("Quillet Help")
        frame = a11y.wait_find(viewer, a11y.FRAME, "Quillet Help")
        return lambda: "\n".join(a11y.texts(frame))



class ApplicationDialog(DesktopCase):
    def test_opens_with_the_focus_in_the_name_box(self):
        self.desktop.key("alt+f", "n")
        config = self.window("Untitled")
        for opening in ("alt+a", "a click on Add Winsock..."):
            with self.subTest(opening):
                if opening == "alt+a":
                    self.desktop.key("alt+a")
                else:
                    self.desktop.click(*a11y.centre(a11y.wait_find(
                        config, a11y.PUSH_BUTTON, "Add Winsock...")))
                dialog = self.window("Add Winsock")
                name = self.box(dialog, "Name of application that uses winsock")
                wait_for(lambda: a11y.focused(name),
                         lambda: f"the focus in the name box, not on {a11y.focus_name(dialog)}")
                self.desktop.type("Mail")
                self.wait_text(name, "Mail")
                self.desktop.key("Escape")
                wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                         "Escape to close the dialog")

    def test_stays_open_when_exit_is_cancelled(self):
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        self.desktop.key("alt+a")
        dialog = self.window("Add Winsock")
        name = self.box(dialog, "Name of application that uses winsock")
        self.desktop.type("Mail")
        self.wait_text(name, "Mail")
        # A second configuration, opened after the dialog, is changed.
        self.desktop.key("alt+f", "n")
        wait_for(lambda: len(a11y.find_all(self.main, a11y.FRAME, "Untitled")) == 2,
                 "a second configuration")
        self.desktop.key("alt+c")
        self.desktop.type("Home")
        self.desktop.key("alt+f", "e")
        question = self.message("Save Changes")
        self.assertIn("Save changes to Untitled?", self.message_text(question))
        self.desktop.key("Escape")
        wait_for(lambda: not a11y.showing(question), "the question to close")
        self.assertIsNotNone(a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                             "the application dialog is gone")
        self.assertEqual(a11y.text(name), "Mail")
        self.assertEqual(len(a11y.find_all(self.main, a11y.FRAME, "Untitled")), 2)


    def test_ctrl_tab_turns_the_pages(self):
        for _ in range(2):
            self.desktop.key("alt+f", "n")
        wait_for(lambda: len(a11y.find_all(self.main, a11y.FRAME, "Untitled")) == 2,
                 "two configurations")
        self.desktop.key("alt+a")
        dialog = self.window("Add Winsock")
        name, winsock = "Name of application that uses winsock", "Name and location of winsock"
        for keys, shown, hidden in (("ctrl+Tab", winsock, name), ("ctrl+shift+Tab", name, winsock),
                                    ("ctrl+shift+Tab", winsock, name)):
            with self.subTest(keys):
                self.desktop.key(keys)
                self.box(dialog, shown)
                self.assertIsNone(a11y.find(dialog, a11y.TEXT, hidden))
                focus = a11y.focus(self.quilldesk)
                self.assertEqual(focus and focus.name, shown)


class TypicalUse(DesktopCase):
    """The README's first use, step by step, as it says."""

    def test_a_new_application_starts_through_its_shortcut(self):
        app = self.account.write("apps/mail client/mail.sh",
                                 f"#!/bin/sh\npwd > '{self.account.path('started-in')}'\n", 0o755)
        winsock = self.account.write("sources/winsock.dll", "winsock of the mail client")
        wsock32 = self.account.write("sources/wsock32.dll", "wsock32 of the mail client")
        saved = self.account.path("home/mine.dat")

        # 1. File, New Configuration, and its name typed.
        self.desktop.key("alt+f", "n")
        config = self.window("Untitled")
        self.desktop.type("Home")
        self.wait_text(self.box(config, "Configuration Name"), "Home")
        # 2. Add Winsock..., the application's name and command, then its libraries.
        self.desktop.key("alt+a")
        dialog = self.window("Add Winsock")
        self.desktop.type("Mail")
        self.desktop.key("Tab")
        self.desktop.type(app)
        self.desktop.key("alt+w")
        self.desktop.type(winsock)
        self.desktop.key("Tab", "Tab")
        self.desktop.type(wsock32)
        self.wait_text(self.box(dialog, "Name and location of wsock32 (optional)"), wsock32)
        # 3. Save; in Add Link?, Start Menu chosen and the link's name typed, then Add.
        self.desktop.key("Return")
        link = a11y.wait_find(self.quilldesk, a11y.DIALOG, "Add Link?")
        self.assertFalse(os.path.exists(self.account.path("home/.local")),
                         "the account is not fresh")
        self.desktop.key("Tab", "Down")
        wait_for(lambda: a11y.find(link, a11y.COMBO_BOX).name == "Start Menu",
                 "Start Menu chosen")
        self.desktop.key("Tab")
        self.desktop.type("Mail")
        self.wait_text(self.box(link, "Name of link"), "Mail")
        self.desktop.key("alt+a")
        wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                 "the application dialog to close")
        self.assertIsNone(a11y.find(self.quilldesk, a11y.ALERT), "a message was shown")
        a11y.wait_find(config, a11y.LIST_ITEM, "Mail")

        # 4. File, Save Configuration, a file name for it, and Set Default.
        self.desktop.key("alt+f", "s")
        chooser = a11y.wait_find(self.quilldesk, a11y.DIALOG, "Save As")
        self.desktop.type(saved)
        self.wait_text(self.box(chooser, "File name:"), saved)
        self.desktop.key("Return")
        self.window("mine.dat")
        self.desktop.key("alt+d")
        a11y.wait_find(self.main, a11y.LABEL, "This is the default configuration.")
        wait_for(lambda: self.account.settings().get("Configs", "Default", fallback="") == saved,
                 "the default configuration in QIL.ini")
        with open(saved) as file:
            self.assertEqual(file.read().splitlines(), [
                '"Home","VER: 1.1.001"',
                f'"Mail","{app}","{winsock}","001","{wsock32}"'])

        # 5. The application started from its shortcut in the menu.
        entry = self.account.path("home/.local/share/applications/Mail.desktop")
        for folder in (".local", ".local/share", ".local/share/applications"):
            mode = stat.S_IMODE(os.stat(os.path.join(self.account.home, folder)).st_mode)
            self.assertEqual(mode, 0o700, folder)
        launch = self.account.run("gio", "launch", entry)
        self.assertEqual(launch.returncode, 0, launch.stderr)
        started = wait_for(lambda: self.read_if_there("started-in"), "the application to start")
        self.assertEqual(started.decode().strip(), os.path.dirname(app))
        self.assertEqual(self.account.read("system/Winsock.dll"), b"winsock of the mail client")
        self.assertEqual(self.account.read("system/Wsock32.dll"), b"wsock32 of the mail client")


class Shortcuts(DesktopCase):
    def test_a_missing_group_is_told_and_the_desktop_entry_may_be_executed(self):
        os.mkdir(self.account.path("home/Desktop"))
        link = self.save_new_application()
        self.desktop.type("Internet")
        self.desktop.key("Tab", "Tab")
        self.desktop.type("Mail")
        self.desktop.key("alt+a")
        refusal = self.message("The Link Wasn't Created.")
        self.assertFalse(os.path.exists(self.account.path("home/.local")),
                         "a failed shortcut made folders")
        self.desktop.key("Return")
        wait_for(lambda: not a11y.showing(refusal), "the message to close")
        # Back in the name box: the place is chosen above it and the group emptied above that.
        self.desktop.key("shift+Tab", "Down", "Down")
        self.assertEqual(a11y.find(link, a11y.COMBO_BOX).name, "Desktop")
        self.desktop.key("shift+Tab", "ctrl+a", "BackSpace", "alt+a")
        # The application is saved once the shortcut is made.
        wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                 "the application dialog to close")
        entry = self.account.path("home/Desktop/Mail.desktop")
        self.assertTrue(os.stat(entry).st_mode & stat.S_IXUSR, "the entry may not be executed")

    # A German account: its desktop is named in the desktops' own file, and a ~/Desktop that
    # happens to be there is not the one the desktop shows.
    def test_a_desktop_link_goes_to_the_desktop_the_users_folders_name(self):
        self.account.write("home/.config/user-dirs.dirs",
                           '# written by xdg-user-dirs-update\n'
                           'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n'
                           'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        for folder in ("Schreibtisch", "Desktop"):
            os.mkdir(self.account.path(f"home/{folder}"))
        link = self.save_new_application()
        self.desktop.key("Tab", "Down", "Down")
        wait_for(lambda: a11y.find(link, a11y.COMBO_BOX).name == "Desktop", "Desktop chosen")
        self.desktop.key("Tab")
        self.desktop.type("Mail")
        self.wait_text(self.box(link, "Name of link"), "Mail")
        self.desktop.key("alt+a")
        wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                 "the link made and the application dialog closed")
        self.assertEqual(os.listdir(self.account.path("home/Schreibtisch")), ["Mail.desktop"])
        self.assertEqual(os.listdir(self.account.path("home/Desktop")), [])


class Help(DesktopCase):
    def test_f1_opens_the_contents(self):
        self.desktop.key("F1")
        shown = self.help_topic()
        wait_for(lambda: shown().startswith("Quillet Help Contents"),
                 "the contents topic in the viewer")

    def test_f1_in_a_message_of_quillstart_opens_its_topic(self):
        quillstart = self.account.start("Quillstart")
        message = a11y.application("Quillet - No Command Line Argument")
        self.wait_active("Quillet - No Command Line Argument")
        a11y.wait_find(message, a11y.ALERT, "Quillet - No Command Line Argument")
        self.desktop.key("F1")
        shown = self.help_topic()
        wait_for(lambda: shown().startswith("Quillet - No Command Line Argument"),
                 "topic 12 in the viewer")
        self.desktop.xdotool("search", "--onlyvisible", "--name",
                             "^Quillet - No Command Line Argument$", "windowactivate", "--sync")
        self.desktop.key("Return")
        self.assertEqual(quillstart.wait(timeout=30), 1)


class About(DesktopCase):
    def test_ctrl_r_switches_between_version_and_revision(self):
        major, minor, patch = project_version()
        version, revision = f"Version {major}.{minor}", f"Revision {patch:03d}"
        self.desktop.key("alt+h", "a")
        about = self.window("About Quillet")
        for shown, hidden in ((version, revision), (revision, version), (version, revision)):
            wait_for(lambda: a11y.find(about, a11y.LABEL, shown), f"{shown!r} shown")
            self.assertIsNone(a11y.find(about, a11y.LABEL, hidden), f"{hidden!r} shown too")
            self.desktop.key("ctrl+r")


class CloseAll(DesktopCase):
    def test_a_changed_window_is_asked_about(self):
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        self.desktop.key("alt+f", "n")
        wait_for(lambda: len(a11y.find_all(self.main, a11y.FRAME, "Untitled")) == 2,
                 "two configurations")
        self.desktop.key("alt+c")
        self.desktop.type("Home")
        # Arrange Icons shares the access key A: the second press reaches Close All.
        self.desktop.key("alt+w", "a", "a", "Return")
        question = self.message("Save Changes")
        self.desktop.key("Escape")
        wait_for(lambda: not a11y.showing(question), "the question to close")
        # Close All goes on past a refusal: only the changed window stays.
        kept = wait_for(lambda: a11y.find_all(self.main, a11y.FRAME, "Untitled"), "a window")
        self.assertEqual(len(kept), 1)
        self.assertEqual(a11y.text(self.box(kept[0], "Configuration Name")), "Home")
        self.desktop.key("alt+w", "a", "a", "Return")
        self.message("Save Changes")
        self.desktop.key("alt+n")
        wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Untitled"), "every window closed")


class WindowMenu(DesktopCase):
    def open_configurations(self, count):
        for opened in range(1, count + 1):
            self.desktop.key("alt+f", "n")
            wait_for(lambda: len(self.configurations(shown=False)) == opened,
                     f"{opened} configurations")
        return self.configurations(shown=False)

    def configurations(self, shown=True):
        return a11y.find_all(self.main, a11y.FRAME, "Untitled", shown)

    def test_a_new_window_is_seen_whole(self):
        area = self.area()
        for number, window in enumerate(self.open_configurations(3), 1):
            place = a11y.extents(window)
            self.assertGreaterEqual(place.x, area.x, number)
            self.assertGreaterEqual(place.y, area.y, number)
            self.assertLessEqual(place.x + place.width, area.x + area.width,
                                 f"window {number} runs off the right")
            self.assertLessEqual(place.y + place.height, area.y + area.height,
                                 f"window {number} runs off the bottom")
            self.assertTrue(a11y.showing(window), number)

    def test_cascaded_windows_keep_a_usable_size(self):
        # New windows open at the cascade's places: the one in front is dragged away by its
        # title bar, so that the cascade has somewhere to move it from.
        windows = self.open_configurations(2)
        place = a11y.extents(windows[1])
        self.desktop.xdotool("mousemove", "--sync", str(place.x + place.width // 2),
                             str(place.y + 8), "mousedown", "1", "mousemove", "--sync",
                             str(place.x + place.width // 2 + 90), str(place.y + 98), "mouseup",
                             "1")
        wait_for(lambda: a11y.extents(windows[1]).y > place.y, "the window dragged")
        before = [a11y.extents(window) for window in windows]
        self.desktop.key("alt+w", "c")
        wait_for(lambda: [a11y.extents(window).y for window in self.configurations()] !=
                 [place.y for place in before], "the windows to move")
        windows = self.configurations()
        for window, old in zip(windows, before):
            place = a11y.extents(window)
            self.assertEqual((place.width, place.height), (old.width, old.height))
            self.assertIsNotNone(a11y.find(window, a11y.PUSH_BUTTON, "Add Winsock..."))
        first, second = (a11y.extents(window) for window in windows)
        self.assertGreater(second.x, first.x)
        self.assertGreater(second.y, first.y)

    def test_cascade_after_tile_shows_every_title_bar(self):
        self.open_configurations(3)
        area = self.area()
        self.desktop.key("alt+w", "t")
        wait_for(lambda: all(a11y.extents(window).width == area.width
                             for window in self.configurations()), "windows as wide as the area")
        self.desktop.key("alt+w", "c")
        wait_for(lambda: len({a11y.extents(window).y for window in self.configurations()}) == 3,
                 lambda: "three windows stepped, not at "
                         f"{[a11y.extents(window) for window in self.configurations()]}")
        places = sorted((a11y.extents(window) for window in self.configurations()),
                        key=lambda place: place.y)
        for upper, lower in zip(places, places[1:]):
            # The step is a title bar's height.
            self.assertGreaterEqual(lower.y - upper.y, 15)
            self.assertEqual(lower.x - upper.x, lower.y - upper.y)
        for place in places:
            self.assertTrue(inside(place, area), f"{place} outside the area at {area}")

    def test_tile_puts_the_windows_one_above_the_other(self):
        self.open_configurations(2)
        area = self.area()
        self.desktop.key("alt+w", "t")
        wait_for(lambda: all(a11y.extents(window).width == area.width
                             for window in self.configurations()), "windows as wide as the area")
        first, second = sorted((a11y.extents(window) for window in self.configurations()),
                               key=lambda place: place.y)
        self.assertEqual(first.x, second.x)
        self.assertEqual(first.y + first.height, second.y)
        self.assertEqual(second.y + second.height, area.y + area.height)

    def test_tile_leaves_the_icons_free(self):
        self.open_configurations(3)
        self.desktop.key("alt+w", "m")
        for number in ("1", "2"):
            self.desktop.key("alt+w", number)
        wait_for(lambda: len(self.configurations()) == 3 and
                 len({a11y.extents(window).height for window in self.configurations()}) == 2,
                 "two windows restored beside an icon")
        icon = min((a11y.extents(window) for window in self.configurations()),
                   key=lambda place: place.height)
        area = self.area()
        self.desktop.key("alt+w", "t")
        wait_for(lambda: sum(a11y.extents(window).width == area.width
                             for window in self.configurations()) == 2, "two windows tiled")
        tiled = sorted((a11y.extents(window) for window in self.configurations()
                        if a11y.extents(window).width == area.width), key=lambda place: place.y)
        self.assertEqual(tiled[0].y, area.y)
        self.assertEqual(tiled[0].y + tiled[0].height, tiled[1].y)
        self.assertEqual(tiled[1].y + tiled[1].height, icon.y)


class ApplicationsList(DesktopCase):
    def test_one_entry_stays_selected(self):
        config = self.default_configuration("Mail", "News", "Chat")
        a11y.wait_find(config, a11y.LIST_ITEM, "Chat")
        self.desktop.key("alt+g")
        self.desktop.key("Down")
        wait_for(lambda: a11y.selected_names(config) == ["Mail"],
                 lambda: f"Mail selected, not {a11y.selected_names(config)}")
        self.assertTrue(a11y.enabled(a11y.find(config, a11y.PUSH_BUTTON, "Swap Now")))
        mail = a11y.find(config, a11y.LIST_ITEM, "Mail")
        for way in ("ctrl+space", "ctrl+click"):
            with self.subTest(way):
                if way == "ctrl+space":
                    self.desktop.key("ctrl+space")
                else:
                    x, y = a11y.centre(mail)
                    self.desktop.xdotool("mousemove", "--sync", str(x), str(y), "keydown",
                                         "ctrl", "click", "1", "keyup", "ctrl")
                self.desktop.xdotool("sleep", "0.3")
                self.assertEqual(a11y.selected_names(config), ["Mail"])


class AccessKeys(DesktopCase):
    """The underlined letter of the window in front does what it shows there; the menus are
    reached with F10 or Alt alone."""

    def test_the_window_in_front_takes_its_own_letters(self):
        config = self.default_configuration("Mail")
        self.desktop.click(*a11y.centre(a11y.wait_find(config, a11y.LIST_ITEM, "Mail")))
        swap = a11y.wait_find(config, a11y.PUSH_BUTTON, "Swap Now")
        wait_for(lambda: a11y.enabled(swap), "Swap Now enabled")
        self.desktop.key("alt+w")
        wait_for(lambda: self.read_if_there("system/Winsock.dll") == b"winsock of Mail",
                 "Alt+W to swap the winsock in")
        self.assertEqual(a11y.open_menu_entries(self.main), [])
        self.desktop.key("alt+h")
        shown = self.help_topic()
        wait_for(lambda: shown().startswith("The configuration window"), "topic 5 in the viewer")
        self.activate("Quillet")
        self.desktop.key("alt+a")
        self.window("Add Winsock")
        self.desktop.key("alt+h")
        self.wait_active("Quillet Help")
        wait_for(lambda: shown().startswith("Registering an application"),
                 "topic 6 in the viewer")

    def test_the_menus_open_with_f10_or_alt_alone(self):
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        for keys, entry in ((["F10"], "New Configuration"), (["alt", "w"], "Cascade"),
                            (["alt", "h"], "About Quillet")):
            with self.subTest(keys):
                self.desktop.key(*keys)
                wait_for(lambda: entry in a11y.open_menu_entries(self.main),
                         lambda: f"{entry!r} in an open menu, not in "
                                 f"{a11y.open_menu_entries(self.main)}")
                self.desktop.key("Escape", "Escape")
                wait_for(lambda: not a11y.open_menu_entries(self.main), "the menu closed")

    def activate(self, title):
        self.desktop.xdotool("search", "--name", f"^{title}$", "windowactivate", "--sync")
        self.wait_active(title)

    def selected_with_the_name_box_focused(self):
        """The default configuration of Mail, its entry selected and the focus in its name box
        at the end of the name."""
        config = self.default_configuration("Mail")
        self.desktop.click(*a11y.centre(a11y.wait_find(config, a11y.LIST_ITEM, "Mail")))
        swap = a11y.wait_find(config, a11y.PUSH_BUTTON, "Swap Now")
        wait_for(lambda: a11y.enabled(swap), "Swap Now enabled")
        name = self.box(config, "Configuration Name")
        self.desktop.click(*a11y.centre(name))
        wait_for(lambda: a11y.focused(name), "the focus in the name box")
        self.desktop.key("End")
        return config, name

    def test_a_key_pressed_in_an_open_menu_is_the_menus(self):
        self.selected_with_the_name_box_focused()
        self.desktop.click(*a11y.centre(a11y.menu_title(self.main, "File")))
        wait_for(lambda: "New Configuration" in a11y.open_menu_entries(self.main),
                 "the File menu open")
        # As in any menu, the letter of another title of the bar opens that menu.
        self.desktop.key("alt+w")
        wait_for(lambda: "Cascade" in a11y.open_menu_entries(self.main),
                 lambda: f"the Window menu open, not {a11y.open_menu_entries(self.main)}")
        self.desktop.key("Escape", "Escape")
        wait_for(lambda: not a11y.open_menu_entries(self.main), "the menu closed")
        self.assertIsNone(self.read_if_there("system/Winsock.dll"), "Swap Now ran behind the menu")

    def test_another_layout_gives_the_letters_of_us(self):
        config, _ = self.selected_with_the_name_box_focused()
        self.desktop.keyboard_layout("ru,us")
        self.addCleanup(self.desktop.keyboard_layout, "us")
        # The W key with Alt: Swap Now in the configuration window, the Winsock page in Add
        # Winsock; the A key opens Add Winsock.
        self.desktop.key("alt+Cyrillic_tse")
        wait_for(lambda: self.read_if_there("system/Winsock.dll") == b"winsock of Mail",
                 lambda: f"Alt+W to swap, not to open {a11y.open_menu_entries(self.main)}")
        self.assertEqual(a11y.open_menu_entries(self.main), [])
        self.desktop.key("alt+Cyrillic_ef")
        dialog = self.window("Add Winsock")
        self.desktop.key("alt+Cyrillic_tse")
        wait_for(lambda: a11y.find(dialog, a11y.TEXT, "Name and location of winsock"),
                 lambda: f"the Winsock page, not {a11y.open_menu_entries(self.main)}")
        self.assertEqual(a11y.open_menu_entries(self.main), [])

    def test_an_alt_letter_that_nothing_carries_types_nothing(self):
        config, name = self.selected_with_the_name_box_focused()
        self.desktop.key("alt+q", "alt+x", "alt+z", "period")
        self.wait_text(name, "Home.")
        # AltGr still types: @ on the Q key of a German keyboard.
        self.desktop.keyboard_layout("de")
        self.addCleanup(self.desktop.keyboard_layout, "us")
        self.desktop.key("ISO_Level3_Shift+q")
        self.wait_text(name, "Home.@")


class ChildWindowKeys(DesktopCase):
    """The keys go to the child window in front, and come back to it when a dialog closes."""

    def test_the_window_a_dialog_came_from_takes_the_keys_again(self):
        # The first window made is another; the default configuration comes in front of it.
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        config = self.default_configuration("Mail")
        for way, opening, title, closing, typed in (
                ("Escape from Add Winsock", ["alt+a"], "Add Winsock", "Escape", "x"),
                ("Save in Edit", ["alt+g", "Down", "alt+e"], "Edit Winsock", "Return", "y")):
            with self.subTest(way):
                self.desktop.key("alt+c", "End", *opening)
                dialog = self.window(title)
                self.desktop.key(closing)
                wait_for(lambda: not a11y.showing(dialog), "the dialog to close")
                self.wait_front("mine.dat")
                self.desktop.key("alt+c", "End")
                self.desktop.type(typed)
                self.desktop.key("Return")
        first_line = lambda: self.account.read("home/mine.dat").split(b"\r\n")[0]  # noqa: E731
        wait_for(lambda: first_line().startswith(b'"Homexy"'),
                 lambda: f"mine.dat saved with its new name, not {first_line()!r}")
        self.assertIsNone(a11y.find(self.quilldesk, a11y.DIALOG, "Save As"))
        self.assertEqual(a11y.text(self.box(config, "Configuration Name")), "Homexy")

    def test_ctrl_tab_goes_round_the_windows_and_ctrl_f4_closes_one(self):
        self.desktop.key("alt+h", "a")
        self.window("About Quillet")
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        self.desktop.key("alt+c")
        self.desktop.type("Home")
        self.default_configuration("Mail")
        self.wait_front("mine.dat")
        # Round every window in the Window menu's order, as Ctrl+F6 goes, and back.
        for number, (keys, front) in enumerate(
                (("ctrl+Tab", "About Quillet"), ("ctrl+Tab", "Untitled"), ("ctrl+Tab", "mine.dat"),
                 ("ctrl+shift+Tab", "Untitled"), ("ctrl+shift+Tab", "About Quillet"),
                 ("ctrl+F6", "Untitled")), 1):
            with self.subTest(number=number, keys=keys):
                self.desktop.key(keys)
                self.wait_front(front)
        self.desktop.key("ctrl+F4")
        question = self.message("Save Changes")
        self.assertIn("Save changes to Untitled?", self.message_text(question))
        self.desktop.key("alt+n")
        wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Untitled"), "Untitled closed")
        # The window that was in front before comes back, and closes unasked when unchanged.
        for front in ("About Quillet", "mine.dat"):
            self.wait_front(front)
            self.desktop.key("ctrl+F4")
            wait_for(lambda: not a11y.find(self.main, a11y.FRAME, front), f"{front} closed")
        self.assertIsNone(a11y.find(self.quilldesk, a11y.ALERT), "an unchanged window asked")


class WaitingForAnAnswer(DesktopCase):
    """A window that waits for the person shows the arrow over it, whatever work opened it."""

    def test_the_pointer_over_a_chooser_and_a_message_is_not_the_hourglass(self):
        centre = a11y.centre(self.main)
        self.desktop.xdotool("mousemove", "--sync", str(centre[0]), str(centre[1]))
        idle = self.desktop.pointer_image()
        self.desktop.key("alt+f", "o")
        chooser = a11y.wait_find(self.quilldesk, a11y.DIALOG, "Open")
        x, y = a11y.centre(chooser)
        self.desktop.xdotool("mousemove", "--sync", str(x), str(y))
        self.assertEqual(self.desktop.pointer_image(), idle, "over the Open dialog")
        self.desktop.key("Escape")
        wait_for(lambda: not a11y.showing(chooser), "the chooser to close")
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        self.desktop.key("alt+a")
        self.window("Add Winsock")
        self.desktop.type("Mail")
        self.desktop.key("alt+w")
        self.desktop.type(self.account.path("sources/missing.dll"))
        self.desktop.key("Return")
        message = self.message("Invalid Filename")
        x, y = a11y.centre(message)
        self.desktop.xdotool("mousemove", "--sync", str(x), str(y))
        self.assertEqual(self.desktop.pointer_image(), idle, "over the message")
        self.desktop.key("Return")


class ScreenReader(DesktopCase):
    def test_the_toolbar_a_message_icon_and_the_message_program_have_names(self):
        for name in ("New Configuration", "Open Configuration", "Open Default Configuration",
                     "Save Configuration"):
            self.assertIsNotNone(a11y.find(self.main, a11y.PUSH_BUTTON, name), name)
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        self.desktop.key("alt+a")
        self.window("Add Winsock")
        self.desktop.key("Return")
        message = self.message("Invalid Filename")
        self.assertIsNotNone(a11y.find(message, a11y.IMAGE, "Warning"), "no icon named Warning")
        self.desktop.key("Return")
        quillstart = self.account.start("Quillstart")
        title = "Quillet - No Command Line Argument"
        a11y.wait_find(a11y.application(title), a11y.ALERT, title)
        self.wait_active(title)
        self.desktop.key("Return")
        self.assertEqual(quillstart.wait(timeout=30), 1)


class StoreNotAvailable(DesktopCase):
    """An account whose store cannot be made (a file stands where its folder belongs), with the
    splash shown: Quilldesk says so at its start."""

    def setUp(self):
        self.account = Account(self.desktop, PROGRAMS)
        self.addCleanup(self.account.end)
        shutil.rmtree(self.account.path("bin/Winsock"), ignore_errors=True)
        self.account.write("bin/Winsock", "not a folder")
        self.account.write("home/.config/QIL.ini",
                           f"[Options]\nShowSplash=1\nSystemFolder={self.account.system}\n")
        self.quilldesk = self.start_program("Quilldesk")

    def test_the_message_at_start_stands_above_the_splash(self):
        self.message("Winsock Store Not Available")
        message = self.desktop.xdotool("search", "--name", "^Winsock Store Not Available$").split()
        stacking = [int(window, 16) for window in re.findall(
            r"0x[0-9a-f]+", self.desktop.xprop("-root", "_NET_CLIENT_LIST_STACKING"))]
        splash = [window for window in stacking if "_NET_WM_WINDOW_TYPE_SPLASH" in
                  self.desktop.xprop("-id", str(window), "_NET_WM_WINDOW_TYPE")]
        self.assertEqual(len(splash), 1, "the splash is shown")
        shown = [window for window in stacking if str(window) in message]
        self.assertEqual(len(shown), 1, "the message is one managed window")
        self.assertGreater(stacking.index(shown[0]), stacking.index(splash[0]),
                           "the message stands above the splash")
        self.desktop.key("Return")
        a11y.wait_find(self.quilldesk, a11y.FRAME, "Quillet", "the main window after the message")


class Place:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height


def inside(place, area):
    return (place.x >= area.x and place.y >= area.y and place.x + place.width <= area.x + area.width
            and place.y + place.height <= area.y + area.height)


class Placement(DesktopCase):
    """Every window Quilldesk opens is seen whole inside the area that holds it."""

    def test_a_dialog_opens_inside_a_restored_main_window(self):
        self.restore_main_window(560, 420)
        assert_dialog_opens_inside(self)


def assert_dialog_opens_inside(case):
    """Add Winsock, opened in a new configuration, stands whole inside the main window's area,
    its boxes and buttons with it."""
    case.desktop.key("alt+f", "n")
    case.window("Untitled")
    case.desktop.key("alt+a")
    dialog = case.window("Add Winsock")
    area = case.area()
    wait_for(lambda: inside(a11y.extents(dialog), area),
             lambda: f"the dialog at {a11y.extents(dialog)} inside the area at {area}")
    for control in ("Name of application that uses winsock", "Save", "Help"):
        node = a11y.find(dialog, name=control)
        case.assertIsNotNone(node, control)
        case.assertTrue(inside(a11y.extents(node), area), control)


class TwoMonitors(DesktopCase):
    """Two monitors side by side; the main window stands on the right one, not the primary."""
    two_monitors = True

    def test_dialogs_and_messages_open_on_the_main_windows_monitor(self):
        self.restore_main_window(800, 600)
        window = self.desktop.xdotool("search", "--name", "^Quillet$").split()[0]
        self.desktop.xdotool("windowmove", "--sync", window, "1124", "60")
        wait_for(lambda: a11y.extents(self.main).x >= 1024, "the main window on the right")
        self.desktop.key("alt+f", "o")
        self.assert_on_the_right(a11y.wait_find(self.quilldesk, a11y.DIALOG, "Open"))
        self.desktop.key("Escape")
        link = self.save_new_application()
        self.assert_on_the_right(link)
        # Add with no name for the link: the refusal.
        self.desktop.key("alt+a")
        self.assert_on_the_right(self.message("The Link Wasn't Created."))
        self.desktop.key("Return")

    def assert_on_the_right(self, window):
        """The window stands whole on the right monitor."""
        wait_for(lambda: inside(a11y.extents(window), Place(1024, 0, 1024, 768)),
                 lambda: f"{window.name!r} on the right monitor, not at {a11y.extents(window)}")


class NoWindowManager(DesktopCase):
    """A display that no window manager runs: the programs give and take the focus themselves."""
    bare = True

    def test_keys_reach_the_main_window_at_start_and_after_a_message(self):
        self.wait_active("Quillet")
        self.desktop.key("alt+f", "n")
        self.window("Untitled")
        quillstart = self.account.start("Quillstart")
        self.wait_active("Quillet - No Command Line Argument")
        self.desktop.key("Return")
        self.assertEqual(quillstart.wait(timeout=30), 1)
        self.wait_active("Quillet")
        self.desktop.key("alt+f", "n")
        wait_for(lambda: len(a11y.find_all(self.main, a11y.FRAME, "Untitled")) == 2,
                 "a second configuration")

    def test_the_help_viewer_closes_from_the_keyboard(self):
        self.wait_active("Quillet")
        self.desktop.key("F1")
        shown = self.help_topic()
        wait_for(lambda: shown().startswith("Quillet Help Contents"), "the contents topic")
        self.desktop.key("alt+F4")
        self.wait_active("Quillet")
        self.assertFalse(any(a11y.showing(frame) for app in a11y.desktop_apps()
                             if app.name == "QilHelp" for frame in app), "the viewer is open")

    def test_a_dialog_opens_inside_the_main_window(self):
        self.wait_active("Quillet")
        assert_dialog_opens_inside(self)


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as file:
        match = re.search(r"project\(Quillet VERSION (\d+)\.(\d+)\.(\d+)", file.read())
    return tuple(int(part) for part in match.groups())


if __name__ == "__main__":
    unittest.main()
