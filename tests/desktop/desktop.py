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
    "setxkbmap": "x11-xkb-utils",
}
# Each library read through ctypes, with the Debian package that brings it.
LIBRARIES = {
    "libX11.so.6": "libx11-6",
    "libXrandr.so.2": "libxrandr2",
    "libXfixes.so.3": "libxfixes3",
}

WAIT_SECONDS = 30
_PR_SET_CHILD_SUBREAPER = 36


def missing_tools():
    """What cannot be had, as "tool (package)" texts; empty when everything is there."""
    missing = [f"{tool} ({package})" for tool, package in TOOLS.items()
               if not shutil.which(tool) and not os.access(tool, os.X_OK)]
    for library, package in LIBRARIES.items():
        try:
            ctypes.CDLL(library)
        except OSError:
            missing.append(f"{library} ({package})")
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


class _MonitorInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int), ("mwidth", ctypes.c_int),
                ("mheight", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class _ScreenResources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong),
                ("ncrtc", ctypes.c_int), ("crtcs", ctypes.POINTER(ctypes.c_ulong)),
                ("noutput", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort)]


def _xlib():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    return x11


class _Connection:
    """An Xlib connection to one display, for what no command-line tool here tells or sets."""

    def __init__(self, display):
        self.x11 = _xlib()
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise AssertionError(f"cannot open the display {display}")

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.x11.XCloseDisplay(self.display)

    def set_monitors(self, monitors):
        """Divides the screen into these monitors, the first primary; the first takes over the
        screen's one output, so that no monitor covers the whole screen beside them."""
        randr = ctypes.CDLL("libXrandr.so.2")
        randr.XRRGetScreenResources.restype = ctypes.POINTER(_ScreenResources)
        randr.XRRGetScreenResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        randr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                        ctypes.POINTER(_MonitorInfo)]
        root = self.x11.XDefaultRootWindow(self.display)
        resources = randr.XRRGetScreenResources(self.display, root)
        output = ctypes.c_ulong(resources.contents.outputs[0])
        for number, (x, y, width, height) in enumerate(monitors):
            monitor = _MonitorInfo(
                name=self.x11.XInternAtom(self.display, f"monitor-{number}".encode(), 0),
                primary=int(number == 0), x=x, y=y, width=width, height=height,
                mwidth=width * 254 // 960, mheight=height * 254 // 960)
            if number == 0:
                monitor.noutput, monitor.outputs = 1, ctypes.pointer(output)
            randr.XRRSetMonitor(self.display, root, ctypes.byref(monitor))
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XSync(self.display, 0)

    def pointer_image(self):
        """The pointer's image as the display shows it: (width, height, hot spot x, y)."""
        xfixes = ctypes.CDLL("libXfixes.so.3")
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        image = xfixes.XFixesGetCursorImage(self.display)
        if not image:
            raise AssertionError("the display gave no pointer image")
        shown = image.contents
        found = (shown.width, shown.height, shown.xhot, shown.yhot)
        self.x11.XFree(image)
        return found


class Desktop:
    """The X server, the window manager and the session bus of one run, in a folder of its own.

    A desktop beside another is a second X server on the first one's session bus, so that the
    one reader of the accessibility tree reads the programs of both: with no window manager at
    all (bare), or with one on a screen divided into monitors."""

    def __init__(self, beside=None, window_manager=True, monitors=None):
        self.root = tempfile.mkdtemp(prefix="quillet-desktop-")
        self.env = {}
        self.keep = set()
        self.processes = []
        self.bus_of = beside
        self.window_manager = window_manager
        self.monitors = monitors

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
        if self.monitors:
            with _Connection(self.display) as connection:
                connection.set_monitors(self.monitors)
        if self.bus_of is not None:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_of.env["DBUS_SESSION_BUS_ADDRESS"]
        else:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus()
        if self.window_manager:
            self._start(["openbox", "--sm-disable"])
            wait_for(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"),
                     "openbox to manage the display")
        if self.bus_of is not None:
            return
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
        width, height = 1024, 768
        if self.monitors:
            width = max(x + w for x, _, w, _ in self.monitors)
            height = max(y + h for _, y, _, h in self.monitors)
        self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                     "-nolisten", "tcp", "-noreset"], pass_fds=[write])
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
        if self.bus_of is None:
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

    def keyboard_layout(self, layouts):
        """Sets the keyboard's layouts, as "ru,us": the first is the one typed with."""
        subprocess.run(["setxkbmap", "-display", self.display, "-layout", layouts], check=True,
                       capture_output=True)

    def pointer_image(self):
        with _Connection(self.display) as connection:
            return connection.pointer_image()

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
