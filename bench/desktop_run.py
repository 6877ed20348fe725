"""One program started by the launch probe, the home it keeps, its threads' wakeups and the
sound server's CPU. Used by desktop_bench.py."""

import os
import queue
import re
import shutil
import stat
import subprocess
import tempfile
import threading
import time

SINK = os.environ.get("XINGFAN_TEST_SINK", "xingfan_null")
MONITOR = SINK + ".monitor"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class Home:
    """A program's home for the whole run, as a user's: made warm by one start, then every
    measured start begins from that same warm copy, so that what one measure writes (a playlist,
    a setting, a cache) does not change what the next starts with."""

    def __init__(self, parent, name):
        self.path = os.path.join(parent, name)
        self.warm = self.path + ".warm"
        self.runtime_parent = parent
        for sub in ("config", "data", "cache"):
            os.makedirs(os.path.join(self.path, sub), mode=0o700, exist_ok=True)

    def environment(self, runtime):
        return {
            "HOME": self.path,
            "XDG_CONFIG_HOME": os.path.join(self.path, "config"),
            "XDG_DATA_HOME": os.path.join(self.path, "data"),
            "XDG_CACHE_HOME": os.path.join(self.path, "cache"),
            "XDG_RUNTIME_DIR": runtime,
        }

    def new_runtime(self):
        # The runtime folder holds sockets and locks of one session; it is never kept.
        return tempfile.mkdtemp(prefix="xf-desk-run.", dir=self.runtime_parent)

    def keep_warm(self):
        shutil.rmtree(self.warm, ignore_errors=True)
        shutil.copytree(self.path, self.warm, symlinks=True, ignore=_special_files)

    def restore(self, extra=None):
        """The warm home again; extra maps a path inside it to a file copied there."""
        if not os.path.isdir(self.warm):
            return
        shutil.rmtree(self.path, ignore_errors=True)
        shutil.copytree(self.warm, self.path, symlinks=True, ignore=_special_files)
        for inside, source in (extra or {}).items():
            target = os.path.join(self.path, inside)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)


def _special_files(folder, names):
    """Sockets and pipes a program left behind: not part of what a home keeps."""
    skipped = []
    for name in names:
        try:
            mode = os.lstat(os.path.join(folder, name)).st_mode
        except OSError:
            skipped.append(name)
            continue
        if not (stat.S_ISREG(mode) or stat.S_ISDIR(mode) or stat.S_ISLNK(mode)):
            skipped.append(name)
    return skipped


def process_cpu_seconds(pid):
    """User + system CPU of the whole thread group, ended threads included."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def thread_switches(pid):
    """Voluntary context switches so far of each thread that runs now, by thread id: each is a
    thread going to sleep, so the next run is a wakeup. Involuntary ones are a running thread
    preempted, which with both cores busy would count the load's time slices, not wakeups."""
    counts = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return counts
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                counts[task] = sum(int(line.split()[1]) for line in f
                                   if line.startswith("voluntary_ctxt_switches"))
        except OSError:
            pass  # a thread that ended meanwhile
    return counts


class WakeupCounter:
    """Wakeups of every thread that lived in a window, those that ended inside it included.

    The kernel keeps a thread's counts only while it lives (the group's total of ended threads
    is given only to the parent at exit), so every thread is read every `period` seconds and the
    last value seen of each is kept. A thread that ends loses at most its switches of its last
    period; one that starts and ends between two reads is missed."""

    def __init__(self, pids, period=0.05):
        self.pids = pids
        self.period = period
        self.first = {}
        self.last = {}
        self._stop = threading.Event()
        self._thread = None

    def _read(self):
        for pid in self.pids:
            for tid, count in thread_switches(pid).items():
                self.last[(pid, tid)] = count

    def start(self):
        self._read()
        self.first = dict(self.last)
        self.began = time.monotonic()
        self._thread = threading.Thread(target=self._loop, daemon=True)
        self._thread.start()

    def _loop(self):
        while not self._stop.wait(self.period):
            self._read()

    def per_second(self, pid):
        """Stops the count (once) and gives the wakeups per second of one of the processes."""
        if not self._stop.is_set():
            self._stop.set()
            self._thread.join()
            self._read()
            self.seconds = time.monotonic() - self.began
        # A thread first seen inside the window was born inside it: all its switches count.
        total = sum(n - self.first.get(key, 0) for key, n in self.last.items() if key[0] == pid)
        return total / self.seconds


def sound_server_pid():
    """The private PulseAudio server the benchmark plays to, found by its socket."""
    server = os.environ.get("PULSE_SERVER", "")
    socket = server[len("unix:"):] if server.startswith("unix:") else None
    if not socket:
        return None
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args and os.path.basename(args[0]) == b"pulseaudio" and any(
                b"socket=" + socket.encode() in a for a in args):
            return int(entry)
    return None


class Run:
    """One program started by the probe in its home; reads the probe's lines."""

    def __init__(self, probe, command, home, sound=True, window=False, record=None,
                 quiet_ms=300, env=None):
        self.home = home
        self.runtime = home.new_runtime()
        environment = dict(os.environ)
        environment.update(home.environment(self.runtime))
        environment.update(env or {})
        self.env = environment
        args = [probe]
        if sound:
            args += ["--sound", MONITOR, "--quiet-ms", str(quiet_ms)]
        if window:
            args.append("--window")
        if record:
            args += ["--record", record]
        self.lines = queue.Queue()
        self.events = {}
        self.exited = None
        self.window_id = None
        self.proc = subprocess.Popen(args + ["--", *command], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                     env=environment, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        got = self.wait_for("pid", 15)
        if got is None:
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError("the probe did not start " + command[0])
        self.pid = int(got[0])
        self.started = time.monotonic()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.split())
        self.lines.put(["eof"])

    def wait_for(self, key, timeout):
        """The fields of the next line with this key (earlier lines are kept), or None."""
        if self.events.get(key):
            return self.events[key].pop(0)
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                fields = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if fields[0] == "eof":
                self.lines.put(fields)
                return None
            if fields[0] == "exit":
                self.exited = fields[1:]
            if fields[0] == key:
                return fields[1:]
            self.events.setdefault(fields[0], []).append(fields[1:])

    def alive(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def cpu_seconds(self):
        return process_cpu_seconds(self.pid)

    def peak_rss_mb(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        return None

    def shared_libraries(self):
        names = set()
        with open(f"/proc/{self.pid}/maps") as f:
            for line in f:
                parts = line.split(None, 5)
                if len(parts) == 6 and re.search(r"\.so(\.[0-9.]+)?$", parts[5].strip()):
                    names.add(parts[5].strip())
        return len(names)

    def stop(self, quit_command=None, grace=5):
        """Ends the program (if it still runs) and the probe; gives the probe's exit fields.

        quit_command, when given, asks the program to quit as a user would (so that it saves
        what it keeps); otherwise it gets SIGTERM."""
        if self.proc.poll() is None and self.alive():
            if quit_command:
                subprocess.run(quit_command, env=self.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=30, check=False)
            else:
                try:
                    os.kill(self.pid, 15)
                except ProcessLookupError:
                    pass
        ended = self.exited or self.wait_for("exit", grace)
        if ended is None and self.alive():
            try:
                os.kill(self.pid, 15 if quit_command else 9)
            except ProcessLookupError:
                pass
            ended = self.wait_for("exit", 5)
        if ended is None and self.alive():
            os.kill(self.pid, 9)
            ended = self.wait_for("exit", 5)
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)
        return ended
