"""The monkey's seeded stream of events.

An event names no window: a click is at a fraction of whatever window is on
top when it is sent, so the same seed gives the same stream whatever the
programs do, and a stream replays from its seed alone."""

import random

from xserver import EXTRA_CHARACTERS

# Keys by the X names of their keys; a "+" joins a chord.
KEYS = [
    "Return", "Return", "Escape", "Escape", "Tab", "Tab", "Shift_L+Tab", "Up", "Down", "Left", "Right", "Up",
    "Down", "Delete", "BackSpace", "Home", "End", "Prior", "Next", "space", "F1", "F2", "F3", "F5", "F10", "Menu",
    "Shift_L+F10", "Control_L+Tab", "Control_L+Shift_L+Tab", "Alt_L+Down", "Shift_L+Down", "Shift_L+End",
]
SHORTCUTS = [
    "Control_L+a", "Control_L+c", "Control_L+v", "Control_L+x", "Control_L+z", "Control_L+y",
    "Control_L+Shift_L+z", "Control_L+s", "Control_L+o", "Control_L+n", "Control_L+p", "Control_L+q",
    "Control_L+w", "Control_L+f", "Control_L+Home", "Control_L+End", "Control_L+Delete", "Control_L+BackSpace",
    "Alt_L+F4", "Alt_L+f", "Alt_L+e", "Alt_L+h", "Alt_L+o", "Alt_L+p", "Alt_L+s", "Alt_L+l", "Alt_L+m",
    "Alt_L+r", "Alt_L+d", "Alt_L+c", "Alt_L+u", "Alt_L+b", "Alt_L+t", "Alt_L+v", "Alt_L+n", "Alt_L+a",
]
NUMBER_LIKE = [
    "0", "1", "-1", "7", "14", "2.5", "-0", "0.0", "1e3", "1e-400", "1e308", "-1e308", "1.7976931348623157e309",
    "99999999999999999999", "-99999", "3,5", "1.2.3", "..", ".", "-", "+", "e", "1e", "NaN", "nan", "inf",
    "-inf", " 12 ", "12a", "0x1F", "½", "²", "4999", "5000", "1499", "1500", "99", "100", "1999", "2000",
    "-2147483648", "2147483648", "1-5,9", "5-1", "1,,2", "25", "0.1", "1000", "?", "<3", ">4", "ca. 5",
    "(2.3)", "2.3-2.5", "10.00", "1E+2",
]
WORDS = [
    "Gly", "glycine", "Cu", "Cu++", "Zn", "Fe+++", "H", "H2O", "C2H5NO2", "CH3COOH", "EDTA", "acetate",
    "Martell", "Smith", "J. Am. Chem. Soc.", "1965", "NaClO4", "KNO3", "25", "0.1", "Title", "ligand",
    "C", "N", "O", "Cl", "Br", "S", "P", "[", "]", "*", "%", "'", '"', "\\", "/", "..", "../", "~/", "/etc",
    "a b", "a;b", "a,b", "x=1", "*.*", "default.lst", "test.mol", "new.spc", "StrucLibrary.sdf",
]


def over_long(rng):
    unit = rng.choice(["x", "ab", "1", "Cu ", "9", "Ä"])
    return (unit * (260 // len(unit) + rng.randrange(1000)))[:rng.randrange(260, 1300)]


def non_ascii(rng):
    return "".join(rng.choice(EXTRA_CHARACTERS) for _ in range(rng.randrange(1, 12)))


def typed_text(rng):
    kind = rng.random()
    if kind < 0.35:
        return rng.choice(NUMBER_LIKE)
    if kind < 0.6:
        return rng.choice(WORDS)
    if kind < 0.75:
        return non_ascii(rng)
    if kind < 0.85:
        return over_long(rng)
    return rng.choice(WORDS) + rng.choice(EXTRA_CHARACTERS) + rng.choice(NUMBER_LIKE)


def _point(rng):
    # Controls sit near the edges (menus, tool bars, buttons) as often as inside.
    def one():
        return round(rng.random() if rng.random() < 0.6 else rng.choice([rng.random() * 0.12,
                                                                          1 - rng.random() * 0.12]), 4)
    return one(), one()


def next_event(rng):
    roll = rng.random()
    if roll < 0.30:
        x, y = _point(rng)
        return {"kind": "click", "x": x, "y": y, "button": 3 if rng.random() < 0.08 else 1}
    if roll < 0.38:
        x, y = _point(rng)
        return {"kind": "double", "x": x, "y": y}
    if roll < 0.44:
        x, y = _point(rng)
        x2, y2 = _point(rng)
        return {"kind": "drag", "x": x, "y": y, "x2": x2, "y2": y2}
    if roll < 0.47:
        x, y = _point(rng)
        return {"kind": "wheel", "x": x, "y": y, "up": rng.random() < 0.5}
    if roll < 0.61:
        return {"kind": "type", "text": typed_text(rng)}
    if roll < 0.89:
        return {"kind": "key", "key": rng.choice(KEYS)}
    if roll < 0.96:
        return {"kind": "key", "key": rng.choice(SHORTCUTS)}
    if roll < 0.98:
        # Another of the programs' windows comes to the top, as a click on it does on a desktop.
        return {"kind": "raise", "pick": round(rng.random(), 4)}
    return {"kind": "close"}


def events(seed, start=0):
    """The stream of `seed` from its event number `start` on, each event with
    its number "n"."""
    rng = random.Random(seed)
    n = 0
    while True:
        event = next_event(rng)
        if n >= start:
            event["n"] = n
            yield event
        n += 1


def describe(event):
    kind = event["kind"]
    if kind in ("click", "double", "wheel"):
        extra = {"click": f" button {event.get('button', 1)}", "double": "",
                 "wheel": " up" if event.get("up") else " down"}[kind]
        return f"{kind} at {event['x']:.4f},{event['y']:.4f}{extra}"
    if kind == "drag":
        return f"drag {event['x']:.4f},{event['y']:.4f} to {event['x2']:.4f},{event['y2']:.4f}"
    if kind == "type":
        text = event["text"]
        return f"type {text!r}" if len(text) < 60 else f"type {text[:40]!r}... ({len(text)} characters)"
    if kind == "key":
        return f"key {event['key']}"
    if kind == "raise":
        return f"raise window {event['pick']:.4f} of those below"
    return kind
