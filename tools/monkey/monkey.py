#!/usr/bin/python3
"""The monkey: each program of the package on an X server of its own, fed a
seeded random stream of clicks, double clicks, drags, typed texts and keys on
whatever window is on top, restarted whenever it closes itself.

A finding is a program (or a program it started) ending by a signal, a
sanitizer report, a window that does not answer for 10 s, a program left
running without a window, or a file left in the scratch folder that the
package's own readers cannot read back. Each finding is written as JSON with
its seed and its last 50 events, and `monkey.py replay FINDING` plays it again.

Never as root: every program runs as the user nobody (setpriv) in a scratch
folder and HOME that nobody owns; as another user it runs as that user.

  monkey.py run --build DIR [--events N] [--seed S] [--out DIR] [--keep] [PROGRAM ...]
  monkey.py replay FINDING.json [--build DIR] [--last]
  monkey.py check --build DIR FOLDER      reads back the files in FOLDER

Programs: orvalequery (after "Use Database" on the demo database), talvex,
equivane, equivane-handoff (with a hand-off block), molvane."""

import argparse
import collections
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import stream  # noqa: E402
from xserver import XServer  # noqa: E402

SOURCE = Path(__file__).resolve().parents[2]
NOBODY = 65534
ANSWER_SECONDS = 10
HISTORY = 50
SETTLE_SECONDS = 1  # after the last event, before the program is ended
# Where the scratch folders go (None: the system's temporary folder).
SCRATCH_PARENT = None
PROGRAMS = ["orvalequery", "talvex", "equivane", "equivane-handoff", "molvane"]
# Each program's executable in the build tree.
EXECUTABLES = {"orvalequery": "talvex/ui/orvalequery", "talvex": "talvex/ui/talvex",
               "equivane": "equivane/ui/equivane", "equivane-handoff": "equivane/ui/equivane",
               "molvane": "molvane/ui/molvane"}
# The package's readers, for the read-back (relative to the build folder).
ORVALE = "cli/orvale"

# A problem of the speciation program's own file format (copper and glycine).
PROBLEM_SPC = ("Cu - glycine\r\n3\r\nCu\r\n1.0\r\ngly\r\n2.5\r\n5\r\n8.1, 1, 1, 0\r\n15.0, 1, 2, 0\r\n"
               "9.6, 0, 1, 1\r\n12.0, 0, 1, 2\r\n-8.0, 1, 0, -1\r\n0\r\n")

# Programs the windows start for the user (the text editor, a calculator)
# are stand-ins that do nothing: the monkey plays with the package only.
STAND_INS = ["xdg-open", "gnome-calculator", "kcalc", "galculator", "xcalc"]


def log(text):
    print(text, flush=True)


class Finding(Exception):
    def __init__(self, kind, detail, pid=None, report=""):
        super().__init__(f"{kind}: {detail}")
        self.kind, self.detail, self.pid, self.report = kind, detail, pid, report


# Processes ---------------------------------------------------------------

_libc = ctypes.CDLL(None, use_errno=True)


def become_subreaper():
    """Programs started by the programs (the speciation program from the
    query program) are reparented to the monkey, which so learns how they end.
    An end by SIGTERM or SIGHUP goes through the clean-up as Ctrl+C does."""
    _libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER

    def interrupt(number, frame):
        raise KeyboardInterrupt(f"signal {number}")
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, interrupt)


def end_with_the_monkey():
    """In the X server's process: it ends when the monkey does."""
    _libc.prctl(1, signal.SIGTERM, 0, 0, 0)  # PR_SET_PDEATHSIG


def as_user():
    """The command prefix that drops root (and ends the program should the
    monkey end first); nothing when not root."""
    if os.geteuid() != 0:
        return []
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--pdeathsig=KILL", "--"]


def give_to_user(path):
    if os.geteuid() != 0:
        return
    for folder, dirs, files in os.walk(path):
        os.chown(folder, NOBODY, NOBODY)
        for name in files:
            os.chown(os.path.join(folder, name), NOBODY, NOBODY)


def processes_with(token):
    """Every process whose environment holds the run's token."""
    needle = f"ORVALE_MONKEY_RUN={token}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass
    return found


def describe_status(status):
    if os.WIFSIGNALED(status):
        number = os.WTERMSIG(status)
        return f"signal {number} ({signal.Signals(number).name})", True
    return f"exit status {os.WEXITSTATUS(status)}", False


def process_name(pid):
    try:
        return Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")[0].decode(errors="replace")
    except OSError:
        return "?"


def stack_of(pid):
    """The threads' stacks of a program that does not answer, when gdb is there."""
    if not shutil.which("gdb"):
        return ""
    try:
        out = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "thread apply all bt 40"],
                             capture_output=True, text=True, timeout=60)
        return out.stdout[-20000:]
    except (subprocess.TimeoutExpired, OSError):
        return ""


# The X server --------------------------------------------------------------

class Xvfb:
    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=end_with_the_monkey)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# The scratch folder --------------------------------------------------------

class Scratch:
    """A folder the user nobody owns: home/ (HOME), run/ (XDG_RUNTIME_DIR),
    work/ (the current folder: both demo databases, a list file of each
    edition, a structure library, a molfile, a problem file, a hand-off
    block), logs/ (program output and sanitizer reports), bin/ (stand-ins)."""

    def __init__(self, build):
        self.build = build
        self.root = Path(tempfile.mkdtemp(prefix="orvale-monkey-", dir=SCRATCH_PARENT))
        os.chmod(self.root, 0o755)
        self.home, self.run, self.work = self.root / "home", self.root / "run", self.root / "work"
        self.logs, self.bin = self.root / "logs", self.root / "bin"
        for folder in (self.home, self.run, self.work, self.logs, self.bin):
            folder.mkdir()
        os.chmod(self.run, 0o700)
        for name in STAND_INS:
            stand_in = self.bin / name
            stand_in.write_text("#!/bin/sh\nexit 0\n")
            stand_in.chmod(0o755)
        self.token = self.root.name

    def fill(self):
        shutil.copytree(self.build / "demo", self.work, dirs_exist_ok=True)
        shutil.copy(SOURCE / "chemcore/tests/data/ethanol.mol", self.work / "ethanol.mol")
        (self.work / "problem.spc").write_bytes(PROBLEM_SPC.encode())
        give_to_user(self.root)
        orvale = str(self.build / "cli/orvale")
        work = str(self.work)
        steps = [
            [orvale, "list", "save", "--db", work, "--ligand", "1", "--metal", "0,1", "--out", "default.lst"],
            [orvale, "list", "save", "--db", work, "--edition", "mini", "--ligand", "1", "--metal", "0,1",
             "--out", "mini.lst"],
            [orvale, "library", "add", "StrucLibrary.sdf", "ethanol.mol", "--name", "Ethanol"],
        ]
        for step in steps:
            self.run_tool(step)
        handoff = self.run_tool([orvale, "handoff", "--db", work, "--ligand", "1", "--metal", "0,1", "--position",
                                 "1"])
        (self.work / "handoff.txt").write_text(handoff)
        give_to_user(self.root)

    def environment(self, display):
        return {
            "HOME": str(self.home), "XDG_RUNTIME_DIR": str(self.run), "DISPLAY": display,
            "PATH": f"{self.bin}:/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb", "NO_AT_BRIDGE": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "0",
            # No session bus: nothing is started behind the monkey's back.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent",
            "ASAN_OPTIONS": f"detect_leaks=1:abort_on_error=1:log_path={self.logs}/sanitizer",
            "UBSAN_OPTIONS": f"print_stacktrace=1:abort_on_error=1:log_path={self.logs}/sanitizer",
            "LSAN_OPTIONS": f"suppressions={SOURCE}/cmake/sanitizers/lsan.supp:print_suppressions=0",
            "ORVALE_MONKEY_RUN": self.token,
        }

    def run_tool(self, command, check=True):
        out = subprocess.run(as_user() + command, cwd=self.work, env=self.environment(""), capture_output=True,
                             timeout=600)
        stdout, stderr = (text.decode(errors="replace") for text in (out.stdout, out.stderr))
        if check and out.returncode != 0:
            raise RuntimeError(f"{' '.join(command)}: {stderr or stdout}")
        return stdout

    def sanitizer_reports(self):
        return sorted(self.logs.glob("sanitizer.*"))

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def read_back(scratch):
    """Every list file, library, molfile and problem file left in the scratch
    folder, read by the package's own readers; returns the complaints. The
    runtime folder is left out: it holds what the programs hand each other
    (the structure editor's drawing for the query program, written as it
    stands, an empty drawing too), never a file of the user's."""
    orvale = str(scratch.build / ORVALE)
    work = str(scratch.work)
    complaints = []
    runtime = scratch.run if scratch.run != scratch.root else None
    for path in sorted(p for p in scratch.root.rglob("*") if p.is_file()):
        if runtime and runtime in path.parents:
            continue
        suffix = path.suffix.lower()
        if suffix == ".lst":
            tries = [[orvale, "list", "load", "--db", work, "--edition", e, str(path)] for e in ("full", "mini")]
        elif suffix == ".sdf":
            tries = [[orvale, "library", "list", str(path)]]
        elif suffix == ".mol":
            tries = [[orvale, "mol", "info", str(path)]]
        elif suffix in (".spc", ".spd"):
            # Read, then a sweep: "no reactant" (status 2) comes only after a read.
            tries = [[orvale, "speciate", str(path), "--mode", "ph", "--from", "2", "--to", "12", "--points",
                      "101", "--ref", "1", "--table", "percent"]]
        else:
            continue
        answers = []
        for command in tries:
            out = subprocess.run(as_user() + command, cwd=scratch.work, env=scratch.environment(""),
                                 capture_output=True, timeout=600)
            # The tool prints UTF-8; anything else is a finding of its own, and the read-back goes on.
            texts = []
            for stream_name, data in (("standard error", out.stderr), ("standard output", out.stdout)):
                try:
                    texts.append(data.decode())
                except UnicodeDecodeError as error:
                    texts.append(data.decode(errors="replace"))
                    complaints.append(f"{path.relative_to(scratch.root)}: {' '.join(command[1:3])} wrote bytes "
                                      f"that are not UTF-8 on its {stream_name} ({error.reason} at byte "
                                      f"{error.start}: {data[max(0, error.start - 20):error.start + 20]!r})")
            answers.append((out.returncode, "".join(texts).strip()[:400]))
            if out.returncode == 0 or (suffix in (".spc", ".spd") and out.returncode == 2):
                break
        else:
            complaints.append(f"{path.relative_to(scratch.root)}: " +
                              " / ".join(f"status {status}: {text}" for status, text in answers))
    return complaints


# One program under the monkey ---------------------------------------------

class Program:
    def __init__(self, name, build, scratch, xvfb):
        self.name, self.build, self.scratch, self.xvfb = name, build, scratch, xvfb
        self.pid = None
        self.ended = {}  # pid -> wait status, of every process reaped
        # Processes the monkey ended itself: a big program can take a while
        # to die after its SIGKILL, and is then reaped at a later start.
        self.killed = set()

    def command(self):
        command = [str(self.build / EXECUTABLES[self.name])]
        if self.name == "equivane-handoff":
            command += ["--handoff", str(self.scratch.work / "handoff.txt")]
        return command

    def start(self, start_number):
        output = self.scratch.logs / f"{self.name}-{start_number}.out"
        command = as_user() + self.command()
        env = self.scratch.environment(self.xvfb.display)
        self.pid = os.posix_spawn(
            shutil.which(command[0]), command, env,
            file_actions=[(os.POSIX_SPAWN_OPEN, 1, str(output), os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644),
                          (os.POSIX_SPAWN_DUP2, 1, 2)], setsid=True)
        return self.pid

    def reap(self):
        """Collects every ended process; returns [(pid, status)]."""
        ended = []
        while True:
            try:
                pid, status = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                break
            if pid == 0:
                break
            self.ended[pid] = status
            ended.append((pid, status))
        return ended

    def running(self):
        return self.pid is not None and self.pid not in self.ended

    def stop_all(self):
        """Ends the program and every program it started, each by its id."""
        for _ in range(50):
            pids = [p for p in processes_with(self.scratch.token) if p != os.getpid()]
            if not pids:
                break
            for pid in pids:
                self.killed.add(pid)
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.1)
            self.reap()
        self.reap()


class Run:
    """One program's stream: events, starts and findings."""

    def __init__(self, name, build, seed, events, out, keep, first_event=0, replay=None, shots=0):
        self.name, self.build, self.seed, self.count, self.out, self.keep = name, build, seed, events, out, keep
        self.shots = shots
        self.first_event, self.replay = first_event, replay
        self.starts = 0
        self.start_seconds = 0.0
        self.slowest = []  # (seconds, event) of the slowest events
        self.sent = 0
        self.findings = []
        self.history = collections.deque(maxlen=HISTORY)
        self.reports_seen = set()

    # The program's life ----------------------------------------------------

    def start(self):
        self.starts += 1
        self.start_event = self.next_number
        self.history.clear()
        self.program.start(self.starts)
        window = self.wait_for_window(60)
        if window is None:
            self.check_processes()
            if self.program.running():
                raise Finding("no window", "no window within 60 s of the start", self.program.pid)
            return
        if self.name == "orvalequery":
            # File › "Open (Use Database)": "o" picks between two items of
            # that letter, both "Use Database".
            title = self.wait_for_window(60, lambda t: t.name.startswith("Title Window"))
            if title:
                self.x.focus(title)
                for keys in (["Alt_L", "f"], ["o"], ["Return"]):
                    self.x.chord(keys)
                    self.x.answered(self.x.ping(title), ANSWER_SECONDS)
                main = self.wait_for_window(240, lambda t: t.name.startswith("Main Window"))
                if main is None:
                    log(f"  {self.name}: no main window after \"Use Database\"")

    def wait_for_window(self, seconds, wanted=None):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.check_processes()
            if not self.program.running():
                return None
            for top in reversed(self.x.windows()):
                if wanted is None or wanted(top):
                    return top
            time.sleep(0.1)
        return None

    def check_processes(self):
        """Raises a finding for a process that ended badly or wrote a sanitizer report."""
        for pid, status in self.program.reap():
            if pid in self.program.killed:
                continue
            text, by_signal = describe_status(status)
            report = self.new_report()
            if report or by_signal:
                kind = "sanitizer" if report else "signal"
                which = "the program" if pid == self.program.pid else f"process {pid} it started"
                raise Finding(kind, f"{which} ended: {text}", pid, report)
        report = self.new_report()
        if report:
            raise Finding("sanitizer", "a sanitizer report", None, report)

    def new_report(self):
        for path in self.scratch.sanitizer_reports():
            if path not in self.reports_seen:
                time.sleep(0.5)  # the report is written before the program ends
                self.reports_seen.add(path)
                return path.read_text(errors="replace")[-30000:]
        return ""

    # Events ------------------------------------------------------------------

    def point(self, top, fx, fy):
        return top.x + round(fx * (top.width - 1)), top.y + round(fy * (top.height - 1))

    def send(self, event, top):
        x = self.x
        kind = event["kind"]
        x.focus(top)
        if kind in ("click", "double", "drag", "wheel"):
            px, py = self.point(top, event["x"], event["y"])
            x.move(px, py)
            if kind == "click":
                x.button(event.get("button", 1), True)
                x.button(event.get("button", 1), False)
            elif kind == "double":
                for _ in range(2):
                    x.button(1, True)
                    x.button(1, False)
            elif kind == "wheel":
                button = 4 if event["up"] else 5
                x.button(button, True)
                x.button(button, False)
            else:
                x.button(1, True)
                qx, qy = self.point(top, event["x2"], event["y2"])
                for step in range(1, 6):
                    x.move(px + (qx - px) * step // 5, py + (qy - py) * step // 5)
                    time.sleep(0.01)
                x.button(1, False)
        elif kind == "type":
            x.type_text(event["text"])
        elif kind == "key":
            x.chord(event["key"].split("+"))
        elif kind in ("close", "raise") and top.popup:
            # A menu or list that pops up takes every click until it closes,
            # as Escape closes it; it has no close button.
            x.chord(["Escape"])
        elif kind == "close":
            x.close_window(top)
        elif kind == "raise":
            below = [t for t in x.windows() if not t.popup and t.window != top.window]
            if below:
                x.raise_window(below[min(int(event["pick"] * len(below)), len(below) - 1)])

    def answered(self, top):
        """Waits for the program of the window on top to answer; raises a
        finding when it does not within ANSWER_SECONDS, although its window
        is still there. A window that closes, or a program that ends, ends
        the wait."""
        serial = self.x.ping(top)
        deadline = time.monotonic() + ANSWER_SECONDS
        while not self.x.answered(serial, 0.2):
            self.check_processes()
            if top.window not in [t.window for t in self.x.windows()]:
                return
            if time.monotonic() > deadline:
                raise Finding("hang", f"{process_name(top.pid)} (window {top.name!r}) did not answer for "
                              f"{ANSWER_SECONDS} s", top.pid, stack_of(top.pid))

    def next_top(self):
        """The window on top; waits for one. A program that runs on without
        any window for ANSWER_SECONDS is a finding."""
        deadline = time.monotonic() + ANSWER_SECONDS
        while True:
            self.check_processes()
            if not self.program.running():
                return None
            top = self.x.top()
            if top:
                return top
            if time.monotonic() > deadline:
                raise Finding("no window", "the program runs on without any window", self.program.pid,
                              stack_of(self.program.pid))
            time.sleep(0.1)

    # The whole stream --------------------------------------------------------

    def record(self, finding):
        number = len(self.findings) + 1
        entry = {
            "program": self.name, "seed": self.seed, "kind": finding.kind, "detail": finding.detail,
            "start": self.starts, "start_event": self.start_event, "event": self.next_number - 1,
            "process": process_name(finding.pid) if finding.pid else "", "events": self.count,
            "last_events": [dict(e, text_of=stream.describe(e)) for e in self.history],
            "report": finding.report,
        }
        self.findings.append(entry)
        self.out.mkdir(parents=True, exist_ok=True)
        path = self.out / f"{self.name}-seed{self.seed}-{number}.json"
        path.write_text(json.dumps(entry, indent=1, ensure_ascii=False))
        log(f"  FINDING {path}: {finding.kind}: {finding.detail}")
        first = finding.report.strip().splitlines()[:12]
        for line in first:
            log(f"    {line}")

    def execute(self):
        become_subreaper()
        self.xvfb = Xvfb()
        self.scratch = Scratch(self.build)
        try:
            self.scratch.fill()
            self.x = XServer(self.xvfb.display)
            self.program = Program(self.name, self.build, self.scratch, self.xvfb)
            os.chdir(self.scratch.work)
            events = iter(self.replay if self.replay is not None else stream.events(self.seed, self.first_event))
            self.next_number = self.first_event
            self.start_event = self.first_event
            need_start = True
            empty_starts = 0  # starts in a row that ended before any event was sent
            event = None
            logged = 0
            began = time.monotonic()
            while self.sent < self.count:
                if event is None:
                    event = next(events, None)
                    if event is None:
                        break
                if need_start:
                    if empty_starts >= 5:
                        log(f"  {self.name} ends at every start: the stream stops (see {self.scratch.logs})")
                        if not self.findings:
                            raise RuntimeError(f"{self.name} ends at every start; see {self.scratch.logs}")
                        break
                    sent_before = self.sent
                    need_start = False
                    started = time.monotonic()
                    try:
                        self.start()
                    except Finding as finding:
                        self.record(finding)
                        self.program.stop_all()
                        need_start, empty_starts = True, empty_starts + 1
                        continue
                    finally:
                        self.start_seconds += time.monotonic() - started
                try:
                    top = self.next_top()
                    if top is None:  # it closed itself: start it again
                        self.program.stop_all()
                        need_start = True
                        empty_starts = empty_starts + 1 if self.sent == sent_before else 0
                        continue
                    empty_starts = 0
                    self.next_number = event.get("n", self.next_number) + 1
                    self.history.append(event)
                    sent_at = time.monotonic()
                    self.send(event, top)
                    self.sent += 1
                    event = None
                    time.sleep(0.002)
                    after = self.x.top() or top
                    if after.pid:
                        self.answered(after)
                    took = (time.monotonic() - sent_at, stream.describe(self.history[-1]))
                    self.slowest = sorted(self.slowest + [took], key=lambda s: -s[0])[:5]
                    self.check_processes()
                    if self.shots and self.sent % self.shots == 0:
                        self.screenshot()
                except Finding as finding:
                    self.record(finding)
                    self.program.stop_all()
                    need_start = True
                    if self.sent == sent_before:
                        empty_starts += 1
                if self.sent >= logged + 1000:
                    logged = self.sent - self.sent % 1000
                    log(f"  {self.name}: {self.sent} events, {self.starts} starts, {len(self.findings)} findings, "
                        f"{time.monotonic() - began:.0f} s")
            try:
                # What the last event set going (a queued repaint, a timer)
                # can still end the program: give it a moment before the end.
                settle = time.monotonic() + SETTLE_SECONDS
                while True:
                    self.check_processes()
                    if not self.program.running() or time.monotonic() >= settle:
                        break
                    time.sleep(0.05)
            except Finding as finding:
                self.record(finding)
            self.program.stop_all()
            complaints = read_back(self.scratch)
            for complaint in complaints:
                self.record(Finding("file", complaint))
            return self.summary(time.monotonic() - began)
        finally:
            try:
                self.program.stop_all()
            except AttributeError:
                pass
            self.xvfb.stop()
            if self.findings or self.keep:
                log(f"  scratch folder kept: {self.scratch.root}")
            else:
                self.scratch.remove()

    def screenshot(self):
        """A picture of the screen, for looking at what the monkey does."""
        self.out.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(self.out / f"{self.name}-{self.sent:06d}.png")],
                       env=dict(os.environ, DISPLAY=self.xvfb.display), capture_output=True, timeout=60)

    def summary(self, seconds):
        return {"program": self.name, "seed": self.seed, "events": self.sent, "starts": self.starts,
                "findings": len(self.findings), "seconds": round(seconds),
                "seconds_starting": round(self.start_seconds),
                "slowest_events": [[round(t, 2), text] for t, text in self.slowest]}


# Commands ---------------------------------------------------------------------

def default_build():
    for name in ("build-asan", "build"):
        if (SOURCE / name / "cli/orvale").exists():
            return SOURCE / name
    return SOURCE / "build-asan"


def command_run(args):
    build = Path(args.build).resolve()
    out = Path(args.out).resolve() if args.out else build / "monkey"
    programs = args.programs or PROGRAMS
    seed = args.seed if args.seed is not None else int.from_bytes(os.urandom(4), "little")
    results = []
    for offset, name in enumerate(programs):
        if name not in PROGRAMS:
            sys.exit(f"monkey: no program {name} (one of {', '.join(PROGRAMS)})")
        program_seed = seed + offset
        for old in out.glob(f"{name}-seed{program_seed}-*.json"):
            old.unlink()  # the findings of an earlier run of the same stream
        log(f"{name}: {args.events} events, seed {program_seed}")
        run = Run(name, build, program_seed, args.events, out, args.keep, shots=args.shots)
        results.append(run.execute())
    log("")
    log(f"{'program':18} {'events':>7} {'starts':>7} {'findings':>9} {'seed':>11} {'seconds':>8}")
    for r in results:
        log(f"{r['program']:18} {r['events']:7} {r['starts']:7} {r['findings']:9} {r['seed']:11} {r['seconds']:8}")
    (out).mkdir(parents=True, exist_ok=True)
    (out / "summary.json").write_text(json.dumps(results, indent=1))
    return 1 if any(r["findings"] for r in results) else 0


def command_replay(args):
    finding = json.loads(Path(args.finding).read_text())
    build = Path(args.build).resolve()
    name, seed = finding["program"], finding["seed"]
    if args.last:
        events = [{k: v for k, v in e.items() if k != "text_of"} for e in finding["last_events"]]
        log(f"{name}: the last {len(events)} events of seed {seed}, from a fresh start")
    else:
        first, last = finding["start_event"], finding["event"]
        events = list(_take(stream.events(seed, first), last - first + 1))
        log(f"{name}: events {first} to {last} of seed {seed}, from a fresh start")
    out = Path(tempfile.mkdtemp(prefix="orvale-monkey-replay-"))
    run = Run(name, build, seed, len(events), out, args.keep, replay=events)
    result = run.execute()
    for f in run.findings:
        log(f"again: {f['kind']}: {f['detail']}")
    if not run.findings:
        log("the finding did not come back")
    shutil.rmtree(out, ignore_errors=True)
    return 1 if result["findings"] else 0


def _take(iterator, count):
    for _ in range(count):
        yield next(iterator)


def command_check(args):
    scratch = Scratch.__new__(Scratch)
    scratch.build = Path(args.build).resolve()
    scratch.root = scratch.work = Path(args.folder).resolve()
    scratch.home = scratch.run = scratch.bin = scratch.logs = scratch.root
    scratch.token = "check"
    complaints = read_back(scratch)
    for c in complaints:
        log(c)
    return 1 if complaints else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run", help="runs streams")
    run.add_argument("--build", default=str(default_build()))
    run.add_argument("--events", type=int, default=1000)
    run.add_argument("--seed", type=int)
    run.add_argument("--out")
    run.add_argument("--keep", action="store_true", help="keep the scratch folders")
    run.add_argument("--shots", type=int, default=0, metavar="N", help="a picture of the screen every N events")
    run.add_argument("programs", nargs="*")
    replay = sub.add_parser("replay", help="plays a finding again")
    replay.add_argument("finding")
    replay.add_argument("--build", default=str(default_build()))
    replay.add_argument("--last", action="store_true", help="only the last events, from a fresh start")
    replay.add_argument("--keep", action="store_true")
    check = sub.add_parser("check", help="reads back the files in a folder")
    check.add_argument("--build", default=str(default_build()))
    check.add_argument("folder")
    args = parser.parse_args()
    return {"run": command_run, "replay": command_replay, "check": command_check}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
