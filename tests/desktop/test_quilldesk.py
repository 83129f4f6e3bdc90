"""Quilldesk and Quillstart used from outside, as a person meets them on a desktop.

Run alone: /usr/bin/python3 tests/desktop/test_quilldesk.py [-v] [Case.test_name]
QUILLET_PROGRAMS names the built programs' folder (build/bin by default) and
QUILLET_DESKTOP_FAILURES where the screenshot of each failure goes.
"""

import functools
import os
import re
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
# The reader of the accessibility tree, imported once the session bus it reads is there.
a11y = None


def setUpModule():
    missing = missing_tools()
    if missing:
        raise AssertionError("the desktop suite cannot run without: " + ", ".join(missing))
    for program in ("Quilldesk", "Quillstart", "QilHelp", "qilmsgbox"):
        if not os.access(os.path.join(PROGRAMS, program), os.X_OK):
            raise AssertionError(f"no built {program} in {PROGRAMS}")
    global DESKTOP, a11y
    os.makedirs(FAILURES, exist_ok=True)
    for old in os.listdir(FAILURES):
        if old.endswith(".png"):
            os.remove(os.path.join(FAILURES, old))
    DESKTOP = Desktop()
    try:
        DESKTOP.start()
    except BaseException:
        DESKTOP.stop()
        raise
    import accessible
    a11y = accessible


def tearDownModule():
    if DESKTOP:
        DESKTOP.stop()


def _screenshot_on_failure(test):
    @functools.wraps(test)
    def run(self):
        try:
            test(self)
        except BaseException:
            shot = os.path.join(FAILURES, f"{type(self).__name__}.{test.__name__}.png")
            DESKTOP.screenshot(shot)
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

    def setUp(self):
        self.account = Account(DESKTOP, PROGRAMS)
        self.addCleanup(self.account.end)
        self.quilldesk = self.start_program("Quilldesk")
        self.main = a11y.wait_find(self.quilldesk, a11y.FRAME, "Quillet")
        self.wait_active("Quillet")

    def start_program(self, program, *arguments):
        process = self.account.start(program, *arguments)
        return a11y.application(program, process.pid)

    def wait_active(self, title):
        wait_for(lambda: DESKTOP.active_window_name() == title,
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

    def message_text(self, box):
        return "\n".join(label.name for label in a11y.find_all(box, a11y.LABEL))


class ApplicationDialog(DesktopCase):
    def test_opens_with_the_focus_in_the_name_box(self):
        DESKTOP.key("alt+f", "n")
        config = self.window("Untitled")
        for opening in ("alt+a", "a click on Add Winsock..."):
            with self.subTest(opening):
                if opening == "alt+a":
                    DESKTOP.key("alt+a")
                else:
                    DESKTOP.click(*a11y.centre(a11y.wait_find(
                        config, a11y.PUSH_BUTTON, "Add Winsock...")))
                dialog = self.window("Add Winsock")
                name = self.box(dialog, "Name of application that uses winsock")
                wait_for(lambda: a11y.focused(name),
                         lambda: f"the focus in the name box, not on {a11y.focus_name(dialog)}")
                DESKTOP.type("Mail")
                self.wait_text(name, "Mail")
                DESKTOP.key("Escape")
                wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                         "Escape to close the dialog")

    def test_stays_open_when_exit_is_cancelled(self):
        DESKTOP.key("alt+f", "n")
        self.window("Untitled")
        DESKTOP.key("alt+a")
        dialog = self.window("Add Winsock")
        name = self.box(dialog, "Name of application that uses winsock")
        DESKTOP.type("Mail")
        self.wait_text(name, "Mail")
        # A second configuration, opened after the dialog, is changed.
        DESKTOP.key("alt+f", "n")
        wait_for(lambda: len(a11y.find_all(self.main, a11y.FRAME, "Untitled")) == 2,
                 "a second configuration")
        DESKTOP.key("alt+c")
        DESKTOP.type("Home")
        DESKTOP.key("alt+f", "e")
        question = self.message("Save Changes")
        self.assertIn("Save changes to Untitled?", self.message_text(question))
        DESKTOP.key("Escape")
        wait_for(lambda: not a11y.showing(question), "the question to close")
        self.assertIsNotNone(a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                             "the application dialog is gone")
        self.assertEqual(a11y.text(name), "Mail")
        self.assertEqual(len(a11y.find_all(self.main, a11y.FRAME, "Untitled")), 2)


class TypicalUse(DesktopCase):
    def test_a_new_application_starts_through_its_shortcut(self):
        app = self.account.write("apps/mail client/mail.sh",
                                 f"#!/bin/sh\npwd > '{self.account.path('started-in')}'\n", 0o755)
        winsock = self.account.write("sources/winsock.dll", "winsock of the mail client")
        wsock32 = self.account.write("sources/wsock32.dll", "wsock32 of the mail client")
        saved = self.account.path("home/mine.dat")

        DESKTOP.key("alt+f", "n")
        config = self.window("Untitled")
        DESKTOP.key("alt+a")
        dialog = self.window("Add Winsock")
        DESKTOP.type("Mail")
        DESKTOP.key("Tab")
        DESKTOP.type(app)
        DESKTOP.key("alt+w")
        DESKTOP.type(winsock)
        DESKTOP.key("Tab", "Tab")
        DESKTOP.type(wsock32)
        self.wait_text(self.box(dialog, "Name and location of wsock32 (optional)"), wsock32)
        DESKTOP.key("Return")

        link = a11y.wait_find(self.quilldesk, a11y.DIALOG, "Add Link?")
        self.assertFalse(os.path.exists(self.account.path("home/.local")),
                         "the account is not fresh")
        DESKTOP.key("Tab", "Tab")
        DESKTOP.type("Mail")
        self.wait_text(self.box(link, "Name of link"), "Mail")
        DESKTOP.key("alt+a")
        wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                 "the application dialog to close")
        self.assertIsNone(a11y.find(self.quilldesk, a11y.ALERT), "a message was shown")
        a11y.wait_find(config, a11y.LIST_ITEM, "Mail")

        DESKTOP.key("alt+c")
        DESKTOP.type("Home")
        DESKTOP.key("alt+s")
        chooser = a11y.wait_find(self.quilldesk, a11y.DIALOG, "Save As")
        DESKTOP.type(saved)
        self.wait_text(self.box(chooser, "File name:"), saved)
        DESKTOP.key("Return")
        self.window("mine.dat")
        DESKTOP.key("alt+d")
        a11y.wait_find(self.main, a11y.LABEL, "This is the default configuration.")
        wait_for(lambda: self.account.settings().get("Configs", "Default", fallback="") == saved,
                 "the default configuration in QIL.ini")
        with open(saved) as file:
            self.assertEqual(file.read().splitlines(), [
                '"Home","VER: 1.1.001"',
                f'"Mail","{app}","{winsock}","001","{wsock32}"'])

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

    def read_if_there(self, relative):
        try:
            return self.account.read(relative)
        except FileNotFoundError:
            return None


class Shortcuts(DesktopCase):
    def save_new_application(self):
        """Saves a new application "Mail" in a new configuration; gives the shortcut dialog that
        then asks."""
        winsock = self.account.write("sources/winsock.dll", "winsock")
        DESKTOP.key("alt+f", "n")
        self.window("Untitled")
        DESKTOP.key("alt+a")
        self.window("Add Winsock")
        DESKTOP.type("Mail")
        DESKTOP.key("Tab")
        DESKTOP.type("/usr/bin/true")
        DESKTOP.key("alt+w")
        DESKTOP.type(winsock)
        DESKTOP.key("Return")
        return a11y.wait_find(self.quilldesk, a11y.DIALOG, "Add Link?")

    def test_a_missing_group_is_told_and_the_desktop_entry_may_be_executed(self):
        os.mkdir(self.account.path("home/Desktop"))
        link = self.save_new_application()
        DESKTOP.type("Internet")
        DESKTOP.key("Tab", "Tab")
        DESKTOP.type("Mail")
        DESKTOP.key("alt+a")
        refusal = self.message("The Link Wasn't Created.")
        self.assertFalse(os.path.exists(self.account.path("home/.local")),
                         "a failed shortcut made folders")
        DESKTOP.key("Return")
        wait_for(lambda: not a11y.showing(refusal), "the message to close")
        # Back in the name box: the place is chosen above it and the group emptied above that.
        DESKTOP.key("shift+Tab", "Down", "Down")
        self.assertEqual(a11y.find(link, a11y.COMBO_BOX).name, "Desktop")
        DESKTOP.key("shift+Tab", "ctrl+a", "BackSpace", "alt+a")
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
        DESKTOP.key("Tab", "Down", "Down")
        wait_for(lambda: a11y.find(link, a11y.COMBO_BOX).name == "Desktop", "Desktop chosen")
        DESKTOP.key("Tab")
        DESKTOP.type("Mail")
        self.wait_text(self.box(link, "Name of link"), "Mail")
        DESKTOP.key("alt+a")
        wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Add Winsock"),
                 "the link made and the application dialog closed")
        self.assertEqual(os.listdir(self.account.path("home/Schreibtisch")), ["Mail.desktop"])
        self.assertEqual(os.listdir(self.account.path("home/Desktop")), [])


class Help(DesktopCase):
    def help_topic(self):
        viewer = a11y.application("QilHelp")
        self.wait_active("Quillet Help")
        frame = a11y.wait_find(viewer, a11y.FRAME, "Quillet Help")
        return lambda: "\n".join(a11y.texts(frame))

    def test_f1_opens_the_contents(self):
        DESKTOP.key("F1")
        shown = self.help_topic()
        wait_for(lambda: shown().startswith("Quillet Help Contents"),
                 "the contents topic in the viewer")

    def test_f1_in_a_message_of_quillstart_opens_its_topic(self):
        quillstart = self.account.start("Quillstart")
        message = a11y.application("qilmsgbox")
        self.wait_active("Quillet - No Command Line Argument")
        a11y.wait_find(message, a11y.ALERT, "Quillet - No Command Line Argument")
        DESKTOP.key("F1")
        shown = self.help_topic()
        wait_for(lambda: shown().startswith("Quillet - No Command Line Argument"),
                 "topic 12 in the viewer")
        DESKTOP.xdotool("search", "--name", "^Quillet - No Command Line Argument$",
                        "windowactivate", "--sync")
        DESKTOP.key("Return")
        self.assertEqual(quillstart.wait(timeout=30), 1)


class About(DesktopCase):
    def test_ctrl_r_switches_between_version_and_revision(self):
        major, minor, patch = project_version()
        version, revision = f"Version {major}.{minor}", f"Revision {patch:03d}"
        DESKTOP.key("alt+h", "a")
        about = self.window("About Quillet")
        for shown, hidden in ((version, revision), (revision, version), (version, revision)):
            wait_for(lambda: a11y.find(about, a11y.LABEL, shown), f"{shown!r} shown")
            self.assertIsNone(a11y.find(about, a11y.LABEL, hidden), f"{hidden!r} shown too")
            DESKTOP.key("ctrl+r")


class CloseAll(DesktopCase):
    def test_a_changed_window_is_asked_about(self):
        DESKTOP.key("alt+f", "n")
        self.window("Untitled")
        DESKTOP.key("alt+f", "n")
        wait_for(lambda: len(a11y.find_all(self.main, a11y.FRAME, "Untitled")) == 2,
                 "two configurations")
        DESKTOP.key("alt+c")
        DESKTOP.type("Home")
        # Arrange Icons shares the access key A: the second press reaches Close All.
        DESKTOP.key("alt+w", "a", "a", "Return")
        question = self.message("Save Changes")
        DESKTOP.key("Escape")
        wait_for(lambda: not a11y.showing(question), "the question to close")
        # Close All goes on past a refusal: only the changed window stays.
        kept = wait_for(lambda: a11y.find_all(self.main, a11y.FRAME, "Untitled"), "a window")
        self.assertEqual(len(kept), 1)
        self.assertEqual(a11y.text(self.box(kept[0], "Configuration Name")), "Home")
        DESKTOP.key("alt+w", "a", "a", "Return")
        self.message("Save Changes")
        DESKTOP.key("alt+n")
        wait_for(lambda: not a11y.find(self.main, a11y.FRAME, "Untitled"), "every window closed")


class WindowMenu(DesktopCase):
    def open_configurations(self, count):
        for opened in range(1, count + 1):
            DESKTOP.key("alt+f", "n")
            wait_for(lambda: len(self.configurations(shown=False)) == opened,
                     f"{opened} configurations")
        return self.configurations(shown=False)

    def configurations(self, shown=True):
        return a11y.find_all(self.main, a11y.FRAME, "Untitled", shown)

    def area(self):
        return a11y.extents(a11y.find(self.main, a11y.LAYERED_PANE))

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
        before = [a11y.extents(window) for window in self.open_configurations(2)]
        DESKTOP.key("alt+w", "c")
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

    def test_tile_puts_the_windows_one_above_the_other(self):
        self.open_configurations(2)
        area = self.area()
        DESKTOP.key("alt+w", "t")
        wait_for(lambda: all(a11y.extents(window).width == area.width
                             for window in self.configurations()), "windows as wide as the area")
        first, second = sorted((a11y.extents(window) for window in self.configurations()),
                               key=lambda place: place.y)
        self.assertEqual(first.x, second.x)
        self.assertEqual(first.y + first.height, second.y)
        self.assertEqual(second.y + second.height, area.y + area.height)


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as file:
        match = re.search(r"project\(Quillet VERSION (\d+)\.(\d+)\.(\d+)", file.read())
    return tuple(int(part) for part in match.groups())


if __name__ == "__main__":
    unittest.main()
