"""What a window manager would send a window of the program, through libX11: the close request
of its close button (WM_DELETE_WINDOW), which `xdotool windowclose` does not send (it destroys
the window), and the keyboard focus given to a window; and where windows lie on the screen, and
whether a window manager runs."""
import ctypes
import subprocess

_X = ctypes.CDLL("libX11.so.6")
_X.XOpenDisplay.restype = ctypes.c_void_p
_X.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X.XInternAtom.restype = ctypes.c_ulong
_X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_X.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X.XCloseDisplay.argtypes = [ctypes.c_void_p]
_X.XDefaultRootWindow.restype = ctypes.c_ulong
_X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_X.XGetSelectionOwner.restype = ctypes.c_ulong
_X.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_X.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
    [ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_uint)]
_X.XFree.argtypes = [ctypes.c_void_p]
_X.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
_X.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_ulong)]

_CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]  # the size of an XEvent


class _Display:
    def __enter__(self):
        self.display = _X.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        return self.display

    def __exit__(self, *_):
        _X.XCloseDisplay(self.display)


def request_close(window):
    """Sends the window the WM_DELETE_WINDOW message of the WM_PROTOCOLS, as a window manager does
    when its close button is pressed."""
    with _Display() as display:
        event = _Event()
        event.client.type = _CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = _X.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = _X.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        if not _X.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("the close request could not be sent")
        _X.XSync(display, 0)


def shown_windows(title):
    """The ids of the mapped windows of that exact title."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True)
    return [int(w) for w in found.stdout.split()]


def give_keyboard(window):
    """The keyboard focus, as a window manager gives it to the window it activates (there is
    none on the test display)."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True)


def window_manager_runs():
    """Whether a window manager holds the screen (its WM_S0 selection, which goes with it)."""
    with _Display() as display:
        return _X.XGetSelectionOwner(display, _X.XInternAtom(display, b"WM_S0", 0)) != 0


def _geometry(display, window):
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not _X.XGetGeometry(display, window, root, x, y, width, height, border, depth):
        raise RuntimeError(f"no window {window}")
    return x.value, y.value, width.value + 2 * border.value, height.value + 2 * border.value


def inside(window):
    """(left, top, width, height) on the screen of what the window itself draws, without what a
    window manager puts around it."""
    with _Display() as display:
        _, _, width, height = _geometry(display, window)
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        _X.XTranslateCoordinates(display, window, _X.XDefaultRootWindow(display), 0, 0, x, y, child)
        return x.value, y.value, width, height


def outside(window):
    """(left, top, width, height) on the screen of the window with the frame a window manager puts
    around it: its ancestor that is a child of the root."""
    with _Display() as display:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        while True:
            if not _X.XQueryTree(display, window, root, parent, children, count):
                raise RuntimeError(f"no window {window}")
            if children:
                _X.XFree(children)
            if parent.value == root.value:
                return _geometry(display, window)
            window = parent.value
