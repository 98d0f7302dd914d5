"""What a window manager would send a window of the program, through libX11: the close request
of its close button (WM_DELETE_WINDOW), which `xdotool windowclose` does not send (it destroys
the window), and the keyboard focus given to a window."""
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

_CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]  # the size of an XEvent


def request_close(window):
    """Sends the window the WM_DELETE_WINDOW message of the WM_PROTOCOLS, as a window manager does
    when its close button is pressed."""
    display = _X.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    try:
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
    finally:
        _X.XCloseDisplay(display)


def shown_windows(title):
    """The ids of the mapped windows of that exact title."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True)
    return [int(w) for w in found.stdout.split()]


def give_keyboard(window):
    """The keyboard focus, as a window manager gives it to the window it activates (there is
    none on the test display)."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True)
