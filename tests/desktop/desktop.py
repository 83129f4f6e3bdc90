"""A private desktop on which the built programs are used from outside, as a person uses them.

Desktop starts an X server of its own (Xvfb), the openbox window manager and a private D-Bus
session, whose accessibility bus the programs' windows are read through. Account gives each test
a fresh user: a home, XDG folders, a System folder and a copy of the programs of its own. Keys
and clicks are real X input events (xdotool); what the programs show is read back through the
accessibility tree, the X window properties, the files they write and screenshots.
"""

import configparser
import ctypes
import importlib.util
import os
import shutil
import signal
import subprocess
import tempfile
import time

# Each tool the suite needs, with the Debian package that brings it.
TOOLS = {
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "dbus-daemon": "dbus",
    "/usr/libexec/at-spi-bus-launcher": "at-spi2-core",
    "/usr/libexec/at-spi2-registryd": "at-spi2-core",
    "xdotool": "xdotool",
    "xprop": "x11-utils",
    "import": "imagemagick",
    "gio": "libglib2.0-bin",
}

WAIT_SECONDS = 30
_PR_SET_CHILD_SUBREAPER = 36


def missing_tools():
    """What cannot be had, as "tool (package)" texts; empty when everything is there."""
    missing = [f"{tool} ({package})" for tool, package in TOOLS.items()
               if not shutil.which(tool) and not os.access(tool, os.X_OK)]
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("pyatspi (python3-pyatspi)")
    return missing


def wait_for(condition, what, seconds=WAIT_SECONDS):
    """The condition's first true value, polled until it comes; an AssertionError naming what was
    awaited (a text, or a function that gives it then) when it has not come in time."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {seconds} s for {what() if callable(what) else what}")
        time.sleep(0.05)


def _descendants():
    """Every process below this one, children before their own children."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents.setdefault(int(fields[1]), []).append(int(entry))
    found, queue = [], [os.getpid()]
    while queue:
        for child in parents.get(queue.pop(0), []):
            found.append(child)
            queue.append(child)
    return found


def _reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_processes(keep=()):
    """Ends every process this one started, directly or through others, except those kept.

    The suite is the subreaper of all it starts, so a program that a program started (the help
    viewer, what a shortcut starts) is still found here when its parent has gone."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        victims = [pid for pid in _descendants() if pid not in keep]
        for pid in victims:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 5
        while victims and time.monotonic() < deadline:
            _reap()
            alive = set(_descendants())
            victims = [pid for pid in victims if pid in alive and not _is_zombie(pid)]
            time.sleep(0.05)
    _reap()


def _is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class Desktop:
    """The X server, the window manager and the session bus of one run, in a folder of its own.

    A bare desktop is a second X server with no window manager, on the first one's session bus,
    so that the one reader of the accessibility tree reads the programs of both."""

    def __init__(self, bare_beside=None):
        self.root = tempfile.mkdtemp(prefix="quillet-desktop-")
        self.env = {}
        self.keep = set()
        self.processes = []
        self.bus_of = bare_beside
        self.window_manager = bare_beside is None

    def start(self):
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.display = self._start_x()
        runtime = os.path.join(self.root, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": runtime,
            "HOME": self.root,
            "LANG": "C.UTF-8",
        }
        for sanitizer in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if sanitizer in os.environ:
                self.env[sanitizer] = os.environ[sanitizer]
        if self.bus_of is not None:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_of.env["DBUS_SESSION_BUS_ADDRESS"]
            return
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus()
        self._start(["openbox", "--sm-disable"])
        wait_for(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"),
                 "openbox to manage the display")
        # The reader of the accessibility tree is this process: it uses the same bus.
        os.environ.update(DISPLAY=self.display,
                          DBUS_SESSION_BUS_ADDRESS=self.env["DBUS_SESSION_BUS_ADDRESS"])
        from accessible import desktop_apps
        desktop_apps()

    def keep_what_runs(self):
        """What runs now is the desktops' own, and outlives every account's programs."""
        self.keep = set(_descendants())

    def _start(self, command, **options):
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=options.pop("stdout", subprocess.DEVNULL),
                                   stderr=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def _start_x(self):
        read, write = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten",
                     "tcp", "-noreset"], pass_fds=[write])
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            byte = os.read(read, 1)
            if not byte:
                raise AssertionError("Xvfb ended without giving a display number")
            number += byte
        os.close(read)
        return ":" + number.decode().strip()

    def _start_bus(self):
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        if not address:
            raise AssertionError("dbus-daemon gave no address")
        return address

    def stop(self):
        if self.window_manager:
            end_processes()
        for process in self.processes:
            process.terminate()
        for process in self.processes:
            process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def xprop(self, *arguments):
        return subprocess.run(["xprop", "-display", self.display, *arguments],
                              capture_output=True, text=True).stdout

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                              text=True, check=True).stdout

    def key(self, *keys):
        """Presses each key or chord in turn, as a person does: "alt+f", "Tab", "Return"."""
        self.xdotool("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def active_window_name(self):
        """The title of the window the window manager has made active or, on a bare desktop,
        of the window that has the keyboard focus; empty text for none."""
        if self.window_manager:
            window = self.xprop("-root", "_NET_ACTIVE_WINDOW").split()[-1]
        else:
            focus = subprocess.run(["xdotool", "getwindowfocus", "-f"], env=self.env,
                                   capture_output=True, text=True)
            window = hex(int(focus.stdout)) if focus.stdout.strip().isdigit() else ""
        if not window.startswith("0x") or int(window, 16) == 0:
            return ""
        text = self.xprop("-id", window, "_NET_WM_NAME")
        return text.split("=", 1)[1].strip().strip('"') if "=" in text else ""

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       capture_output=True)
        return path


class Account:
    """A user who has never used Quillet: a home with only the settings file in it, and a copy
    of the built programs, whose winsock store is therefore this account's own."""

    def __init__(self, desktop, programs):
        self.desktop = desktop
        self.processes = []
        self.root = tempfile.mkdtemp(dir=desktop.root, prefix="account-")
        self.home = self.path("home")
        self.bin = self.path("bin")
        self.system = self.path("system")
        shutil.copytree(programs, self.bin, symlinks=True)
        os.makedirs(self.path("home/.config"))
        os.mkdir(self.system)
        runtime = self.path("runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(desktop.env, HOME=self.home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=self.path("home/.config"), QT_QPA_PLATFORM="xcb",
                        QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # The splash window would only add its three seconds to every start.
        self.write("home/.config/QIL.ini",
                   f"[Options]\nShowSplash=0\nSystemFolder={self.system}\n")

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write(self, relative, text, mode=None):
        path = self.path(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(text)
        if mode is not None:
            os.chmod(path, mode)
        return path

    def read(self, relative):
        with open(self.path(relative), "rb") as file:
            return file.read()

    def settings(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.path("home/.config/QIL.ini"))
        return parser

    def start(self, program, *arguments):
        """Starts one of the copied programs, from the home folder."""
        with open(self.path(f"{program}.log"), "ab") as log:
            process = subprocess.Popen([os.path.join(self.bin, program), *arguments],
                                       env=self.env, cwd=self.home, stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log)
        self.processes.append(process)
        return process

    def end(self):
        """Ends every program started since the desktop was up: this account's, and those they
        started."""
        end_processes(self.desktop.keep)
        for process in self.processes:
            process.wait()

    def run(self, *command):
        return subprocess.run(command, env=self.env, cwd=self.home, capture_output=True,
                              text=True, timeout=WAIT_SECONDS)
