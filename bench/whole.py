#!/usr/bin/env python3
"""Whole-process comparison of zel-editor with the floor and inih's bare parse.

For each data file (made once by zel-bench-file in $ZEL_BENCH_DATA), runs in rounds, each round
in a rotated order: the floor (one fread and a split into lines), inih's bare parse, and for every
editor build `--list FILE` (load and print) and `--add COPY none.txt` (load and save over a fresh
copy; a non-script file is skipped with a warning, since --add needs a script argument). Reports
the median and range of wall and CPU time, the ratios to the floor and to inih taken within each
round (their median), and the peak memory from wait4's rusage, as a Markdown table on standard
output; progress goes to standard error. bench/whole.sh builds what it needs and runs it.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Budgets: --list against the floor (wall), load + save against inih (CPU), peak against the file.
LIST_X_FLOOR, ADD_X_INIH_CPU, PEAK_X_FILE, PEAK_X_FILE_TINY = 4.0, 1.0, 2.0, 4.0


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build-dir", required=True, help="the bench build folder (zel-bench-file, zel-inih-parse)")
    ap.add_argument("--sizes", default="100000,1000000", help="entries of the normal files; '' for none")
    ap.add_argument("--tiny-sizes", default="1000000", help="entries of the tiny-entries files; '' for none")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--editor", action="append", default=[], metavar="[LABEL=]PATH",
                    help="a zel-editor build to compare; repeatable (default: the build folder's)")
    ap.add_argument("--callgrind", action="store_true",
                    help="also count instructions (callgrind) on the files of at most 100,000 entries")
    ap.add_argument("--callgrind-all", action="store_true", help="count instructions on every file (slow)")
    args = ap.parse_args()
    if args.rounds < 1:
        ap.error("--rounds must be at least 1")
    args.builds = editors(args)
    return args


def sizes(text):
    return [int(s.replace("_", "").replace(",", "")) for s in text.split(",") if s.strip()]


def editors(args):
    """(label, path) of every build to compare."""
    given = args.editor or [os.path.join(args.build_dir, "src", "app", "zel-editor")]
    builds = []
    for item in given:
        label, _, path = item.rpartition("=") if "=" in item else (item, "", item)
        if not os.access(path, os.X_OK):
            sys.exit("whole.py: not an executable: " + path)
        if label in (b[0] for b in builds):
            sys.exit("whole.py: two builds named %s: name them LABEL=PATH" % label)
        builds.append((label, os.path.abspath(path)))
    return builds


class Run:
    """One command to time: Prepare (untimed) makes its input, Check tells whether it did its work."""

    def __init__(self, label, argv, prepare=None, check=None, budget=None):
        self.label, self.argv, self.prepare, self.check, self.budget = label, argv, prepare, check, budget


def timed(argv, env):
    """Runs argv; returns (wall s, user+sys CPU s, peak RSS bytes). Exits on failure.

    The peak is GNU time's: a child forked from this process keeps this process's peak as its own
    floor, one forked from the small time program does not. Wall and CPU time come from wait4 here,
    finer than time's hundredths; they include time's own millisecond."""
    with tempfile.TemporaryFile() as err, tempfile.NamedTemporaryFile("r") as peak:
        start = time.monotonic()
        proc = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name] + argv,
                                stdout=subprocess.DEVNULL, stderr=err, env=env)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            err.seek(0)
            sys.exit("whole.py: %s exited with %d:\n%s" % (" ".join(argv), proc.returncode, err.read().decode()))
        return wall, usage.ru_utime + usage.ru_stime, int(peak.read().split()[-1]) * 1024


def runs_for(path, args, scratch):
    bench = os.path.join(args.build_dir, "bench")
    runs = [Run("floor", [os.path.join(bench, "zel-bench-file"), "--floor", path])]
    inih = os.path.join(bench, "zel-inih-parse")
    if os.access(inih, os.X_OK):
        runs.append(Run("inih", [inih, path]))
    else:
        print("whole.py: no zel-inih-parse (run ZEL_WITH_BENCH=1 scripts/install-deps.sh): inih left out",
              file=sys.stderr)
    none = os.path.join(scratch, "none.txt")
    open(none, "w").close()
    for label, editor in args.builds:
        tag = "" if len(args.builds) < 2 else " (%s)" % label
        copy = os.path.join(scratch, "copy-%d.zel" % len(runs))
        stamp = {}

        def prepare(copy=copy, stamp=stamp):
            shutil.copyfile(path, copy)
            st = os.stat(copy)
            stamp["before"] = (st.st_ino, st.st_mtime_ns)

        def saved(copy=copy, stamp=stamp):
            st = os.stat(copy)
            return (st.st_ino, st.st_mtime_ns) != stamp["before"]

        runs.append(Run("`--list`" + tag, [editor, "--list", path], budget="list"))
        runs.append(Run("`--add` of nothing" + tag, [editor, "--add", copy, none], prepare, saved, budget="add"))
    return runs


def measure(runs, rounds, env):
    """{label: [(wall, cpu, peak) per round]}, after one untimed run of each that also checks it."""
    for run in runs:
        if run.prepare:
            run.prepare()
        timed(run.argv, env)
        if run.check and not run.check():
            sys.exit("whole.py: %s did not save the file" % " ".join(run.argv))
    results = {run.label: [] for run in runs}
    for r in range(rounds):
        for run in runs[r % len(runs):] + runs[:r % len(runs)]:
            if run.prepare:
                run.prepare()
            results[run.label].append(timed(run.argv, env))
            print("  round %d: %-28s %7.2f s" % (r + 1, run.label, results[run.label][-1][0]), file=sys.stderr)
    return results


def callgrind(runs, env, scratch):
    """{label: instructions} of one run of each under callgrind."""
    counts = {}
    for run in runs:
        if run.prepare:
            run.prepare()
        out = os.path.join(scratch, "callgrind.out")
        timed(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + run.argv, env)
        with open(out) as f:
            totals = [line.split()[1] for line in f if line.startswith(("summary:", "totals:"))]
        counts[run.label] = int(totals[-1])
        print("  callgrind: %-28s %d M" % (run.label, counts[run.label] // 10**6), file=sys.stderr)
    return counts


def span(values, fmt):
    return (fmt + " (" + fmt + "–" + fmt + ")") % (statistics.median(values), min(values), max(values))


def ratio(results, label, base, index):
    """Median over the rounds of label's figure divided by base's of the same round."""
    if base not in results:
        return None
    return statistics.median(a[index] / b[index] for a, b in zip(results[label], results[base]))


def verdicts(run, results, label, peak_x, tiny):
    """The budgets run has: the time ratios on normal files, the peak memory on every file."""
    said = []
    if run.budget == "list" and not tiny:
        x = ratio(results, label, "floor", 0)
        said.append("%gx floor %s" % (LIST_X_FLOOR, "ok" if x <= LIST_X_FLOOR else "OVER"))
    if run.budget == "add" and not tiny and "inih" in results:
        x = ratio(results, label, "inih", 1)
        said.append("%gx inih CPU %s" % (ADD_X_INIH_CPU, "ok" if x <= ADD_X_INIH_CPU else "OVER"))
    if run.budget:
        limit = PEAK_X_FILE_TINY if tiny else PEAK_X_FILE
        said.append("peak %gx %s" % (limit, "ok" if peak_x <= limit else "OVER"))
    return ", ".join(said)


def table_rows(name, size, runs, results, tiny):
    def x(value):
        return "—" if value is None else "%.2f" % value

    rows = []
    for run in runs:
        got = results[run.label]
        peak = statistics.median(g[2] for g in got)
        rows.append("| %s | %s | %s | %s | %s | %s | %s | %s | %.0f | %.2f | %s |" % (
            name, run.label, span([g[0] for g in got], "%.2f"), span([g[1] for g in got], "%.2f"),
            x(ratio(results, run.label, "floor", 0)), x(ratio(results, run.label, "floor", 1)),
            x(ratio(results, run.label, "inih", 0)), x(ratio(results, run.label, "inih", 1)),
            peak / 1e6, peak / size, verdicts(run, results, run.label, peak / size, tiny)))
    return rows


def main():
    args = parse_args()
    env = dict(os.environ)
    files = [(n, "inorder") for n in sizes(args.sizes)] + [(n, "tiny") for n in sizes(args.tiny_sizes)]
    timing = ["| file | run | wall s, median (range) | CPU s, median (range) | wall x floor | CPU x floor | "
              "wall x inih | CPU x inih | peak MB | peak x file | budgets |", "|" + "---|" * 11]
    counting = ["| file | run | instructions (M) | x floor | x inih |", "|---|---|---|---|---|"]
    with tempfile.TemporaryDirectory(prefix="zel-whole-") as scratch:
        # The editor reads its settings and may copy the skipped file: both stay in the scratch folder.
        env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
        for entries, kind in files:
            maker = [os.path.join(args.build_dir, "bench", "zel-bench-file"), str(entries), kind]
            print("data: %s %s entries" % (entries, kind), file=sys.stderr)
            path = subprocess.run(maker, check=True, stdout=subprocess.PIPE, text=True).stdout.strip()
            size = os.path.getsize(path)
            name = "%s %sentries (%.0f MiB)" % (f"{entries:,}", "tiny " if kind == "tiny" else "", size / 2**20)
            runs = runs_for(path, args, scratch)
            timing += table_rows(name, size, runs, measure(runs, args.rounds, env), kind == "tiny")
            if args.callgrind_all or (args.callgrind and entries <= 100000):
                counts = callgrind(runs, env, scratch)
                for run in runs:
                    n = counts[run.label]
                    vs = [("%.2f" % (n / counts[b])) if b in counts else "—" for b in ("floor", "inih")]
                    counting.append("| %s | %s | %s | %s | %s |" % (name, run.label, f"{n // 10**6:,}", *vs))
    print("\n".join(timing))
    if len(counting) > 2:
        print()
        print("\n".join(counting))


if __name__ == "__main__":
    main()
