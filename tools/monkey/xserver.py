"""The monkey's hands and eyes on an X server, through Xlib and the XTest
extension (ctypes, no package beyond the X libraries the desktop has).

Without a window manager every top-level window is a child of the root
window, in stacking order; the monkey plays the window manager's two parts it
needs: it closes a window as a title bar's close button does (WM_DELETE_WINDOW)
and asks a window whether its program still answers (_NET_WM_PING)."""

import ctypes
import ctypes.util
import select
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong
KeySym = ctypes.c_ulong
_p = ctypes.c_void_p


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", _p), ("root", Window),
                ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", _p)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int), ("display", _p),
                ("window", Window), ("message_type", Atom), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, _p, _p)

for name, restype, argtypes in [
    ("XOpenDisplay", _p, [ctypes.c_char_p]),
    ("XCloseDisplay", ctypes.c_int, [_p]),
    ("XDefaultRootWindow", Window, [_p]),
    ("XQueryTree", ctypes.c_int, [_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                                  ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]),
    ("XGetWindowAttributes", ctypes.c_int, [_p, Window, ctypes.POINTER(_WindowAttributes)]),
    ("XInternAtom", Atom, [_p, ctypes.c_char_p, ctypes.c_int]),
    ("XGetWindowProperty", ctypes.c_int, [_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
                                          ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                          ctypes.POINTER(_p)]),
    ("XFree", ctypes.c_int, [_p]),
    ("XSendEvent", ctypes.c_int, [_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]),
    ("XSelectInput", ctypes.c_int, [_p, Window, ctypes.c_long]),
    ("XPending", ctypes.c_int, [_p]),
    ("XNextEvent", ctypes.c_int, [_p, ctypes.POINTER(_Event)]),
    ("XConnectionNumber", ctypes.c_int, [_p]),
    ("XSetInputFocus", ctypes.c_int, [_p, Window, ctypes.c_int, ctypes.c_ulong]),
    ("XRaiseWindow", ctypes.c_int, [_p, Window]),
    ("XSync", ctypes.c_int, [_p, ctypes.c_int]),
    ("XFlush", ctypes.c_int, [_p]),
    ("XSetErrorHandler", _p, [_ERROR_HANDLER]),
    ("XKeysymToKeycode", ctypes.c_ubyte, [_p, KeySym]),
    ("XStringToKeysym", KeySym, [ctypes.c_char_p]),
    ("XDisplayKeycodes", ctypes.c_int, [_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]),
    ("XGetKeyboardMapping", ctypes.POINTER(KeySym), [_p, ctypes.c_ubyte, ctypes.c_int,
                                                      ctypes.POINTER(ctypes.c_int)]),
    ("XChangeKeyboardMapping", ctypes.c_int, [_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(KeySym),
                                              ctypes.c_int]),
]:
    function = getattr(_x11, name)
    function.restype = restype
    function.argtypes = argtypes
for name, argtypes in [("XTestFakeKeyEvent", [_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]),
                       ("XTestFakeButtonEvent", [_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]),
                       ("XTestFakeMotionEvent", [_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong])]:
    getattr(_xtst, name).restype = ctypes.c_int
    getattr(_xtst, name).argtypes = argtypes

# A window that closes between two requests is no reason to end the monkey.
_ignore_errors = _ERROR_HANDLER(lambda display, error: 0)
_x11.XSetErrorHandler(_ignore_errors)

_CLIENT_MESSAGE = 33
_IS_VIEWABLE = 2
_STRUCTURE_NOTIFY = 1 << 17
_SUBSTRUCTURE_NOTIFY = 1 << 19
_REVERT_TO_PARENT = 2
_SHIFT_KEYSYM = 0xFFE1

# Characters typed through a key of their own, mapped once before any
# program starts (a key mapped in the middle of typing may reach a program
# before it has read the new map).
EXTRA_CHARACTERS = "ÄÖÜäöüßéçñµ°±²½×αβΔΩπ€£©®→≤≥≠…“”–中日語"


class Top:
    """A top-level window as the monkey sees it."""

    def __init__(self, window, x, y, width, height, pid, name, popup, transient_for=0):
        self.window, self.x, self.y, self.width, self.height = window, x, y, width, height
        self.pid, self.name, self.popup, self.transient_for = pid, name, popup, transient_for

    def __repr__(self):
        return f"<{self.name!r} pid {self.pid} {self.width}x{self.height}+{self.x}+{self.y}>"


class XServer:
    def __init__(self, display_name):
        self.display = _x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open the display {display_name}")
        self.root = _x11.XDefaultRootWindow(self.display)
        _x11.XSelectInput(self.display, self.root, _STRUCTURE_NOTIFY | _SUBSTRUCTURE_NOTIFY)
        self._atoms = {}
        self._ping_serial = 0
        self._answered_serial = 0
        self._map_extra_characters()

    def close(self):
        _x11.XCloseDisplay(self.display)

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = _x11.XInternAtom(self.display, name.encode(), 0)
        return self._atoms[name]

    # Windows --------------------------------------------------------------

    def _property(self, window, name, kind):
        actual, fmt = Atom(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), _p()
        if _x11.XGetWindowProperty(self.display, window, self.atom(name), 0, 1024, 0, 0, ctypes.byref(actual),
                                   ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                   ctypes.byref(data)) != 0 or not data:
            return None
        try:
            if kind == "longs" and fmt.value == 32:
                return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
            if kind == "text" and fmt.value == 8:
                return ctypes.string_at(data, count.value).decode("utf-8", "replace")
            return None
        finally:
            _x11.XFree(data)

    def windows(self):
        """The viewable top-level windows, bottom first (stacking order),
        leaving out tool tips, which close when the pointer moves."""
        root, parent = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not _x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return []
        ids = [children[i] for i in range(count.value)]
        if children:
            _x11.XFree(ctypes.cast(children, _p))
        tooltip = self.atom("_NET_WM_WINDOW_TYPE_TOOLTIP")
        tops = []
        for window in ids:
            a = _WindowAttributes()
            if not _x11.XGetWindowAttributes(self.display, window, ctypes.byref(a)):
                continue
            if a.map_state != _IS_VIEWABLE or a.width < 4 or a.height < 4:
                continue
            if tooltip in (self._property(window, "_NET_WM_WINDOW_TYPE", "longs") or []):
                continue
            pid = (self._property(window, "_NET_WM_PID", "longs") or [0])[0]
            name = self._property(window, "_NET_WM_NAME", "text") or self._property(window, "WM_NAME", "text") or ""
            transient_for = (self._property(window, "WM_TRANSIENT_FOR", "longs") or [0])[0]
            tops.append(Top(window, a.x, a.y, a.width, a.height, pid, name, bool(a.override_redirect), transient_for))
        return tops

    def top(self):
        tops = self.windows()
        return tops[-1] if tops else None

    def focus(self, top):
        _x11.XSetInputFocus(self.display, top.window, _REVERT_TO_PARENT, 0)

    def raise_window(self, top):
        """What a click on a window behind others does on a desktop: the
        window comes to the top, with the dialogs that belong to it (a
        window manager keeps a dialog above the window it is for)."""
        raised = {top.window}
        _x11.XRaiseWindow(self.display, top.window)
        for window in self.windows():
            if window.transient_for in raised:
                raised.add(window.window)
                _x11.XRaiseWindow(self.display, window.window)
        _x11.XFlush(self.display)

    def _send_protocol(self, window, protocol, serial=0):
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.atom("WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.l[0] = self.atom(protocol)
        event.xclient.l[1] = 0  # CurrentTime: a program takes no clock from the monkey
        event.xclient.l[2] = window
        event.xclient.l[3] = serial
        _x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        _x11.XFlush(self.display)

    def close_window(self, top):
        """What a title bar's close button does."""
        self._send_protocol(top.window, "WM_DELETE_WINDOW")

    def ping(self, top):
        """Asks the window's program whether it answers; returns the
        question's number for `answered`."""
        self._ping_serial += 1
        self._send_protocol(top.window, "_NET_WM_PING", self._ping_serial)
        return self._ping_serial

    def answered(self, serial, timeout):
        """True when the program answered question `serial` (or a later one)
        within `timeout` seconds."""
        if self._answered_serial >= serial:
            return True
        deadline = time.monotonic() + timeout
        event = _Event()
        fd = _x11.XConnectionNumber(self.display)
        while True:
            while _x11.XPending(self.display):
                _x11.XNextEvent(self.display, ctypes.byref(event))
                c = event.xclient
                if (event.type == _CLIENT_MESSAGE and c.message_type == self.atom("WM_PROTOCOLS")
                        and c.l[0] == self.atom("_NET_WM_PING")):
                    self._answered_serial = max(self._answered_serial, c.l[3])
            if self._answered_serial >= serial:
                return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([fd], [], [], min(left, 0.05))

    # Input ----------------------------------------------------------------

    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        _x11.XFlush(self.display)

    def button(self, number, press):
        _xtst.XTestFakeButtonEvent(self.display, number, 1 if press else 0, 0)
        _x11.XFlush(self.display)

    def _keycode(self, keysym):
        return _x11.XKeysymToKeycode(self.display, keysym)

    def key_down(self, name, press):
        keysym = _x11.XStringToKeysym(name.encode())
        code = self._keycode(keysym) if keysym else 0
        if not code:
            raise ValueError(f"no key for {name}")
        _xtst.XTestFakeKeyEvent(self.display, code, 1 if press else 0, 0)
        _x11.XFlush(self.display)

    def chord(self, names):
        """Presses the keys in order and lets them go in reverse ("Control_L",
        "s" for Ctrl+S)."""
        for name in names:
            self.key_down(name, True)
        for name in reversed(names):
            self.key_down(name, False)

    def type_text(self, text):
        for ch in text:
            code, shifted = self._character_keys.get(ch, (0, False))
            if not code:
                continue
            if shifted:
                _xtst.XTestFakeKeyEvent(self.display, self._keycode(_SHIFT_KEYSYM), 1, 0)
            _xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
            _xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
            if shifted:
                _xtst.XTestFakeKeyEvent(self.display, self._keycode(_SHIFT_KEYSYM), 0, 0)
        _x11.XFlush(self.display)

    @staticmethod
    def _keysym_of(ch):
        code = ord(ch)
        return code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x1000000 + code

    def _map_extra_characters(self):
        """Finds the keys of the printable ASCII characters (with Shift or
        without) and gives the extra characters free keys, two to a key
        (the second with Shift); a second monkey on the same server finds
        them mapped already."""
        low, high = ctypes.c_int(), ctypes.c_int()
        _x11.XDisplayKeycodes(self.display, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = _x11.XGetKeyboardMapping(self.display, low.value, count, ctypes.byref(per))
        syms = {}
        free = []
        for i in range(count):
            row = [table[i * per.value + j] for j in range(per.value)]
            # The lowest key code is no key of a keyboard.
            if not any(row) and i > 0:
                free.append(low.value + i)
            for level in (0, 1):
                if level < len(row) and row[level] and row[level] not in syms:
                    syms[row[level]] = (low.value + i, level == 1)
        _x11.XFree(ctypes.cast(table, _p))
        keys = {}
        for ch in [chr(c) for c in range(0x20, 0x7F)] + list(EXTRA_CHARACTERS):
            if self._keysym_of(ch) in syms:
                keys[ch] = syms[self._keysym_of(ch)]
        missing = [ch for ch in EXTRA_CHARACTERS if ch not in keys]
        while missing and free:
            code = free.pop()
            pair = missing[:2] if len(missing) > 1 else missing * 2
            missing = missing[2:]
            syms_pair = (KeySym * 2)(self._keysym_of(pair[0]), self._keysym_of(pair[1]))
            _x11.XChangeKeyboardMapping(self.display, code, 2, syms_pair, 1)
            keys[pair[0]] = (code, False)
            keys[pair[1]] = (code, pair[1] != pair[0])
        _x11.XSync(self.display, 0)
        self._character_keys = keys

    def typeable(self, ch):
        return ch in self._character_keys
