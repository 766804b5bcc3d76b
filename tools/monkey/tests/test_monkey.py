#!/usr/bin/python3
"""Tests of the monkey itself: its stream, its findings (a program ending by
a signal, a sanitizer report, a window that stops answering) with their
replay, the user it runs programs as, and the read-back of the files left in
its scratch folder. The programs here are the speciation program of the
build tree, made to fail on cue by a wrapper script.

  test_monkey.py --build BUILD_DIR [unittest options]"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
import monkey  # noqa: E402
import stream  # noqa: E402
from xserver import EXTRA_CHARACTERS  # noqa: E402

BUILD = None


class Stream(unittest.TestCase):
    def test_a_seed_gives_one_stream_from_any_event_on(self):
        first = [e for _, e in zip(range(3000), stream.events(7))]
        again = [e for _, e in zip(range(3000), stream.events(7))]
        self.assertEqual(first, again)
        self.assertEqual([e for _, e in zip(range(100), stream.events(7, 2500))], first[2500:2600])
        self.assertNotEqual(first, [e for _, e in zip(range(3000), stream.events(8))])
        self.assertEqual([e["n"] for e in first[:3]], [0, 1, 2])

    def test_the_stream_holds_every_kind_of_event_and_text(self):
        events = [e for _, e in zip(range(5000), stream.events(11))]
        kinds = {e["kind"] for e in events}
        self.assertEqual(kinds, {"click", "double", "drag", "wheel", "type", "key", "raise", "close"})
        texts = [e["text"] for e in events if e["kind"] == "type"]
        self.assertTrue(any(len(t) > 255 for t in texts), "over-long texts")
        self.assertTrue(any(set(t) & set(EXTRA_CHARACTERS) for t in texts), "non-ASCII texts")
        self.assertTrue(any(t in ("1e308", "-0", "NaN", "99999999999999999999") for t in texts), "number-like texts")
        keys = {e["key"] for e in events if e["kind"] == "key"}
        for key in ("Return", "Escape", "Tab", "Up", "Delete", "Control_L+s"):
            self.assertIn(key, keys)
        # Every character can be typed: printable ASCII or a character the keyboard map gets.
        typeable = {chr(c) for c in range(0x20, 0x7F)} | set(EXTRA_CHARACTERS)
        for t in texts:
            self.assertLessEqual(set(t), typeable, t)
        for e in events:
            for axis in ("x", "y", "x2", "y2"):
                if axis in e:
                    self.assertTrue(0 <= e[axis] <= 1, e)


def fake_program(folder, name, misbehaviour):
    """The speciation program, started by a script that arranges
    `misbehaviour` (shell text, $$ the program) 2 s after the start, once in
    the whole run: at the first start that lives so long."""
    script = folder / name
    equivane = BUILD / monkey.EXECUTABLES["equivane"]
    once = '"$HOME/misbehaved"'
    script.write_text(f"#!/bin/sh\nid -u > \"$HOME/user-id\"\n"
                      f"( sleep 2; [ ! -e {once} ] && kill -0 $$ && touch {once} && {{ {misbehaviour}; }} ) &\n"
                      f"exec {equivane} \"$@\"\n")
    script.chmod(0o755)
    return script


class Findings(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="monkey-test-"))
        os.chmod(self.folder, 0o755)
        self.out = self.folder / "out"
        self.saved = dict(monkey.EXECUTABLES)
        monkey.SCRATCH_PARENT = str(self.folder)

    def tearDown(self):
        monkey.SCRATCH_PARENT = None
        monkey.EXECUTABLES.clear()
        monkey.EXECUTABLES.update(self.saved)
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_with(self, misbehaviour, events=300, keep=False):
        """The seed's stream without the events that close a window, so that
        the program lives long enough to misbehave."""
        monkey.EXECUTABLES["equivane"] = str(fake_program(self.folder, "equivane", misbehaviour))
        closing = ("Control_L+q", "Control_L+w", "Alt_L+F4", "Escape")
        kept = (e for e in stream.events(5) if e["kind"] != "close" and e.get("key") not in closing)
        run = monkey.Run("equivane", BUILD, 5, events, self.out, keep, replay=kept)
        result = run.execute()
        return run, result

    def only_finding(self, run, kind):
        self.assertEqual([f["kind"] for f in run.findings], [kind], [f["detail"] for f in run.findings])
        finding = run.findings[0]
        written = json.loads(next(self.out.glob("equivane-seed5-*.json")).read_text())
        self.assertEqual(written["kind"], kind)
        self.assertEqual(written["seed"], 5)
        self.assertGreater(len(written["last_events"]), 0)
        self.assertLessEqual(len(written["last_events"]), monkey.HISTORY)
        first, last = written["start_event"], written["event"]
        self.assertEqual([e["n"] for e in written["last_events"]][-1], last)
        self.assertLessEqual(first, last)
        # The events written are the seed's events, so that they replay.
        regenerated = [e for _, e in zip(range(last + 1), stream.events(5))]
        for e in written["last_events"]:
            self.assertEqual({k: v for k, v in e.items() if k != "text_of"}, regenerated[e["n"]])
        return finding

    def test_a_program_ending_by_a_signal(self):
        # SIGKILL, which no sanitizer turns into a report of its own.
        run, result = self.run_with("kill -KILL $$")
        finding = self.only_finding(run, "signal")
        self.assertIn("SIGKILL", finding["detail"])
        self.assertGreaterEqual(result["starts"], 2, "started again after the finding")

    def test_a_sanitizer_report(self):
        report = "==1==ERROR: AddressSanitizer: heap-use-after-free (a stand-in)"
        prefix = "${ASAN_OPTIONS##*log_path=}"
        run, _ = self.run_with(f"p={prefix}; echo '{report}' > ${{p%%:*}}.$$")
        finding = self.only_finding(run, "sanitizer")
        self.assertIn("heap-use-after-free", finding["report"])

    def test_a_window_that_stops_answering(self):
        run, _ = self.run_with("kill -STOP $$")
        finding = self.only_finding(run, "hang")
        self.assertIn("did not answer", finding["detail"])

    def test_the_program_runs_as_nobody_and_a_clean_stream_finds_nothing(self):
        run, result = self.run_with("true", events=40, keep=True)
        self.assertEqual(run.findings, [])
        self.assertEqual(result["events"], 40)
        user = (run.scratch.home / "user-id").read_text().strip()
        self.assertEqual(int(user), monkey.NOBODY if os.geteuid() == 0 else os.geteuid())
        self.assertEqual(run.scratch.home.stat().st_uid, monkey.NOBODY if os.geteuid() == 0 else os.geteuid())
        # Nothing of the run is left behind.
        self.assertEqual(monkey.processes_with(run.scratch.token), [])
        run.scratch.remove()

    def test_a_finding_replays(self):
        run, _ = self.run_with("kill -ABRT $$")
        self.only_finding(run, "signal")
        finding = next(self.out.glob("equivane-seed5-*.json"))
        # A program that fails at every start fails again in the replay.
        always = self.folder / "always"
        always.write_text(f"#!/bin/sh\n( sleep 0.5; kill -ABRT $$ ) &\nexec {BUILD / 'equivane/ui/equivane'}\n")
        always.chmod(0o755)
        monkey.EXECUTABLES["equivane"] = str(always)
        for last in (True, False):
            args = argparse.Namespace(finding=str(finding), build=str(BUILD), last=last, keep=False)
            self.assertEqual(monkey.command_replay(args), 1)


class Ending(unittest.TestCase):
    def test_a_program_the_monkey_ended_is_no_finding_when_reaped_late(self):
        # A big program can take a while to die after the monkey's SIGKILL
        # and is then reaped only at the next start.
        scratch = monkey.Scratch(BUILD)
        try:
            program = monkey.Program("equivane", BUILD, scratch, None)
            program.pid = os.posix_spawn("/bin/sleep", ["sleep", "60"], {"ORVALE_MONKEY_RUN": scratch.token})
            while program.pid not in monkey.processes_with(scratch.token):
                time.sleep(0.01)
            reap = program.reap
            program.reap = lambda: []
            program.stop_all()
            program.reap = reap
            run = monkey.Run("equivane", BUILD, 1, 0, scratch.root / "out", False)
            run.program, run.scratch = program, scratch
            run.check_processes()
            self.assertIn(program.pid, program.ended)
            self.assertFalse(program.running())
        finally:
            scratch.remove()


class ReadBack(unittest.TestCase):
    def test_only_the_files_the_readers_refuse_are_named(self):
        scratch = monkey.Scratch(BUILD)
        try:
            scratch.fill()
            (scratch.work / "cut.lst").write_bytes((scratch.work / "default.lst").read_bytes()[:40])
            (scratch.work / "half.mol").write_text("ethanol\n  hand made\n\n  3  2  0  0  0  0\n")
            (scratch.home / "nothing.spc").write_text("Title only\r\n")
            # The editor's hand-off of an empty drawing to the query program.
            (scratch.run / "orvale-molvane-1.mol").write_text("Own structure\r\n\r\nStructure from Molvane\r\n"
                                                               "  0  0  0  0  0  0  0  0  0  0  0\r\nM  END\r\n")
            monkey.give_to_user(scratch.root)
            complaints = monkey.read_back(scratch)
            named = sorted(c.split(":")[0] for c in complaints)
            self.assertEqual(named, ["home/nothing.spc", "work/cut.lst", "work/half.mol"], complaints)
        finally:
            scratch.remove()


class ReadBackOfAnyBytes(unittest.TestCase):
    def test_output_that_is_not_utf8_is_a_finding_and_the_read_back_goes_on(self):
        scratch = monkey.Scratch(BUILD)
        saved = monkey.ORVALE
        try:
            scratch.fill()
            # A library entry saved with a Windows-1252 name, and a reader
            # that prints such a name as it stands.
            (scratch.work / "neae.sdf").write_bytes(b"ne\xe4\r\n")
            (scratch.work / "other.sdf").write_bytes(b"other\r\n")
            tool = scratch.root / "latin-orvale"
            tool.write_text("#!/bin/sh\nprintf '0\\t1\\t1\\tne\\344\\n'\n")
            tool.chmod(0o755)
            monkey.give_to_user(scratch.root)
            monkey.ORVALE = str(tool)
            complaints = monkey.read_back(scratch)
            undecodable = [c for c in complaints if "not UTF-8" in c]
            self.assertTrue(any(c.startswith("work/neae.sdf:") and "standard output" in c and "ne\\xe4" in c
                                for c in undecodable), complaints)
            # The files after it were read back too.
            self.assertTrue(any(c.startswith("work/other.sdf:") for c in undecodable), complaints)
        finally:
            monkey.ORVALE = saved
            scratch.remove()

    def test_the_real_tool_prints_a_windows_1252_name_as_utf8(self):
        scratch = monkey.Scratch(BUILD)
        try:
            scratch.fill()
            library = scratch.work / "names.sdf"
            monkey.give_to_user(scratch.root)
            scratch.run_tool([str(BUILD / monkey.ORVALE), "library", "add", str(library),
                              str(next(scratch.work.glob("*.mol")))])
            data = library.read_bytes()
            name = data.split(b"\r\n", 1)[0]
            library.write_bytes(b"ne\xe4" + data[len(name):])
            monkey.give_to_user(scratch.root)
            complaints = monkey.read_back(scratch)
            self.assertFalse([c for c in complaints if "names.sdf" in c], complaints)
        finally:
            scratch.remove()


class HelpWithoutBuilding(unittest.TestCase):
    def test_scripts_monkey_help_builds_nothing(self):
        # A copy of the script whose setup and sanitizer build only say that they ran.
        root = Path(tempfile.mkdtemp(prefix="orvale-monkey-help-"))
        try:
            (root / "scripts").mkdir()
            shutil.copy(monkey.SOURCE / "scripts/monkey", root / "scripts/monkey")
            for step in ("setup", "build_sanitized"):
                (root / "scripts" / step).write_text(f"#!/bin/sh\necho {step} ran >&2\nexit 3\n")
                (root / "scripts" / step).chmod(0o755)
            (root / "tools").mkdir()
            (root / "tools/monkey").symlink_to(HERE.parent)
            for args in (["--help"], ["replay", "--help"], ["-h"]):
                out = subprocess.run([str(root / "scripts/monkey")] + args, capture_output=True, text=True,
                                     timeout=60)
                self.assertEqual(out.returncode, 0, out.stderr)
                self.assertIn("usage", out.stdout.lower(), args)
                self.assertNotIn("ran", out.stderr, args)
        finally:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    known, rest = parser.parse_known_args()
    BUILD = Path(known.build).resolve()
    if not shutil.which("Xvfb"):
        print("Xvfb is not installed: skipped")
        sys.exit(0)
    unittest.main(argv=[sys.argv[0]] + rest)
