#!/usr/bin/env python3
# Mutation testing of the program's own code: single-fault copies of the sources that carry
# behaviour, each built and run against the whole suite, and the ones no test notices.
#
# Each mutant changes one place of one file: a comparison, an arithmetic or logical operator,
# a whole number off by one, true for false, a condition negated, a statement left out, or a
# returned value replaced by the type's empty one. A random sample of them is built in a few
# copies of the tree under a temporary folder (each with its own build folder and TMPDIR) and
# run against the suite; a mutant is caught when some test fails, and fails again when run once
# more, so that a test that fails now and then under load is not taken for a catch. A mutant
# that does not build is no fault a test could see and is counted apart.
#
#   scripts/mutants.py [--sample N] [--jobs J] [--build-jobs B] [--seed S] [--keep]
import argparse
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# The code users rely on: the editor, the file dialog, the toolkit, the machine and the disk,
# and the installed tool. The benchmarks, fuzzers and tests are not under these folders; of
# what is, these are left out:
FOLDERS = ("editor/", "toolkit/", "filedialog/", "platform/", "tools/")
LEFT_OUT = {
    r"platform/backends/.*":
        "the backends (a real window, the page, the scripted test machine and its hooks)",
    r"platform/video/fuente/genera_letra\.cpp": "a build-time generator of the stroked font",
    r"tools/(iconos|libiconos|hoja_contacto)\.cpp":
        "the picture tool: it builds the pictures at build time and shows them to developers",
}

# Operators with spaces around them, as the repository's format writes binary operators; this
# keeps template brackets, pointers and references out.
SWAPS = [
    (" < ", " <= "), (" <= ", " < "), (" > ", " >= "), (" >= ", " > "),
    (" == ", " != "), (" != ", " == "),
    (" && ", " || "), (" || ", " && "),
    (" + ", " - "), (" - ", " + "), (" * ", " / "), (" / ", " * "), (" % ", " / "),
    (" += ", " -= "), (" -= ", " += "), (" & ", " | "), (" | ", " & "),
    ("++", "--"), ("--", "++"),
]
WORDS = [("true", "false"), ("false", "true")]
NUMBER = re.compile(r"(?<![\w.'])\d+(?![\w.'])")
CONDITION = re.compile(r"\b(if|while) \(")
STATEMENT = re.compile(r"^(\s*)([A-Za-z_][\w:.\[\]>-]*\s*(\(|=|\+=|-=|\+\+|--)|\+\+|--).*;\s*$")
RETURN = re.compile(r"\breturn (?P<valor>[^;]+);")
KEYWORDS = {"if", "while", "for", "switch", "return", "case", "sizeof", "do", "else", "delete",
            "static_assert", "throw", "goto", "using", "namespace", "template", "typedef"}
LITERAL = re.compile(r"^(-?\d+|true|false|nullptr|\{\}|'.*'|\".*\")$")


def masked_lines(text):
    """The file's lines with comments and the insides of string and character literals blanked
    out, column for column, so that nothing is mutated there."""
    out, state = [], "code"
    for line in text.split("\n"):
        m, i = [], 0
        while i < len(line):
            c, two = line[i], line[i:i + 2]
            if state == "block":
                if two == "*/":
                    state, i = "code", i + 2
                    m.append("  ")
                    continue
                m.append(" ")
            elif two == "/*":
                state, i = "block", i + 2
                m.append("  ")
                continue
            elif two == "//":
                m.append(" " * (len(line) - i))
                break
            elif c in "\"'":
                j = i + 1
                while j < len(line) and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                m.append(c + "_" * (min(j, len(line)) - i - 1) + (c if j < len(line) else ""))
                i = j + 1
                continue
            else:
                m.append(c)
            i += 1
        out.append("".join(m)[:len(line)])
    return out


def closing_paren(code, start):
    depth = 0
    for j in range(start, len(code)):
        if code[j] == "(":
            depth += 1
        elif code[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return None


def mutants_of(path, text):
    """Every mutant of one file, as (path, line number, original line, mutated line)."""
    lines, code_lines = text.split("\n"), masked_lines(text)
    found = []
    previous = ""
    for n, (line, code) in enumerate(zip(lines, code_lines), start=1):
        stripped = code.strip()
        if not stripped:
            continue
        if stripped.startswith("#"):
            previous = stripped
            continue

        def put(a, b, new):
            found.append((path, n, line, line[:a] + new + line[b:]))

        for old, new in SWAPS:
            for m in re.finditer(re.escape(old), code):
                a = m.start()
                # A lone '+' or '-' of a longer operator ('++', '--', '->', '+=', ...) is not one.
                if old in ("++", "--") and (code[a - 1:a] in ("+", "-") or
                                            code[a + 2:a + 3] in ("+", "-", "=")):
                    continue
                put(a, m.end(), new)
        for old, new in WORDS:
            for m in re.finditer(r"\b%s\b" % old, code):
                put(m.start(), m.end(), new)
        for m in NUMBER.finditer(code):
            v = int(m.group())
            put(m.start(), m.end(), str(v + 1))
            if v > 0:
                put(m.start(), m.end(), str(v - 1))
        for m in CONDITION.finditer(code):
            close = closing_paren(code, m.end() - 1)
            if close is not None:
                found.append((path, n, line, line[:m.end()] + "!(" + line[m.end():close] + ")" +
                              line[close:]))
        for m in RETURN.finditer(code):
            if not LITERAL.match(m.group("valor").strip()):
                put(m.start("valor"), m.end("valor"), "{}")
        s = STATEMENT.match(code)
        first = re.match(r"\s*([A-Za-z_]\w*)", code)
        if (s and not (first and first.group(1) in KEYWORDS) and code.count("(") == code.count(")")
                and (previous.endswith((";", "{", "}", ")", ":")) or previous == "else")):
            found.append((path, n, line, s.group(1) + "{}" + line[len(code.rstrip()):]))
        previous = stripped
    return found


def why_left_out(path):
    return next((why for pattern, why in LEFT_OUT.items() if re.fullmatch(pattern, path)), None)


def sources(root):
    """The files mutated, and the ones under the same folders left out with the reason."""
    listed = subprocess.run(["git", "ls-files"], cwd=root, check=True, capture_output=True,
                            text=True).stdout.split()
    under = sorted(p for p in listed if p.endswith(".cpp") and p.startswith(FOLDERS))
    return ([p for p in under if why_left_out(p) is None],
            [(p, why_left_out(p)) for p in under if why_left_out(p) is not None])


def copy_tree(root, to):
    """The working tree as it is (changes not yet committed and new files included)."""
    files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           cwd=root, check=True, capture_output=True).stdout
    os.makedirs(to)
    subprocess.run(["tar", "--null", "-T", "-", "-cf", "-"], cwd=root, input=files, check=True,
                   stdout=open(os.path.join(to, ".tar"), "wb"))
    subprocess.run(["tar", "-xf", ".tar"], cwd=to, check=True)
    os.remove(os.path.join(to, ".tar"))


class Worker:
    def __init__(self, root, folder, build_jobs, env):
        self.src = os.path.join(folder, "src")
        self.build = os.path.join(folder, "build")
        self.env = dict(env, TMPDIR=os.path.join(folder, "tmp"))
        os.makedirs(self.env["TMPDIR"])
        self.jobs = str(build_jobs)
        copy_tree(root, self.src)

    def run(self, args, cwd, timeout):
        try:
            return subprocess.run(args, cwd=cwd, env=self.env, capture_output=True, text=True,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def set_up(self):
        launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if shutil.which("ccache") else []
        r = self.run(["cmake", "-S", self.src, "-B", self.build, "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"]
                     + launcher, self.src, 600)
        if r is None or r.returncode != 0:
            return "cmake failed:\n" + (r.stdout + r.stderr if r else "timed out")
        if not self.compiles():
            return "the unchanged tree does not build"
        failed = self.failing_tests()
        if failed:
            return "the unchanged tree fails tests: " + ", ".join(failed)
        return None

    def compiles(self):
        r = self.run(["cmake", "--build", self.build, "-j", self.jobs], self.src, 1800)
        return r is not None and r.returncode == 0

    def failing_tests(self, rerun=False):
        args = ["ctest", "-j", self.jobs, "--timeout", "120"]
        args += ["--rerun-failed"] if rerun else ["--stop-on-failure"]
        r = self.run(args, self.build, 3600)
        if r is not None and r.returncode == 0:
            return []
        log = os.path.join(self.build, "Testing", "Temporary", "LastTestsFailed.log")
        if not os.path.exists(log):
            return ["(ctest stopped: %s)" % ("timed out" if r is None else r.returncode)]
        return [l.split(":", 1)[1].strip() for l in open(log) if ":" in l]

    def try_mutant(self, mutant):
        path, n, _, new = mutant
        full = os.path.join(self.src, path)
        original = open(full).read()
        lines = original.split("\n")
        lines[n - 1] = new
        with open(full, "w") as f:
            f.write("\n".join(lines))
        try:
            if not self.compiles():
                return "did not build", []
            failed = self.failing_tests()
            if failed and self.failing_tests(rerun=True):
                return "caught", failed
            return ("survived", failed)
        finally:
            with open(full, "w") as f:
                f.write(original)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--sample", type=int, default=100, help="how many mutants (default 100)")
    ap.add_argument("--jobs", type=int, default=3, help="copies of the tree built at once")
    ap.add_argument("--build-jobs", type=int, default=2, help="jobs for each build and ctest")
    ap.add_argument("--seed", type=int, default=None, help="the sample's seed (default: random)")
    ap.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = ap.parse_args()

    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                          capture_output=True, text=True).stdout.strip()
    mutated, left_out = sources(root)
    every = []
    for path in mutated:
        every += mutants_of(path, open(os.path.join(root, path)).read())
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    sample = random.Random(seed).sample(every, min(args.sample, len(every)))
    reasons = {}
    for path, why in left_out:
        reasons[why] = reasons.get(why, 0) + 1
    print("left out: " + "; ".join("%s: %d" % (why, n) for why, n in reasons.items()))
    print("%d mutants of %d files; a sample of %d (seed %d)" %
          (len(every), len(mutated), len(sample), seed), flush=True)

    folder = tempfile.mkdtemp(prefix="quorrel-mutants-")
    env = dict(os.environ, CCACHE_BASEDIR=folder, CCACHE_NOHASHDIR="true")
    env.pop("QUORREL_C", None)
    todo = queue.Queue()
    for i, m in enumerate(sample):
        todo.put((i, m))
    results, lock, problems = [None] * len(sample), threading.Lock(), []
    start = time.time()

    def work(k):
        w = Worker(root, os.path.join(folder, "w%d" % k), args.build_jobs, env)
        problem = w.set_up()
        if problem:
            problems.append(problem)
            return
        while True:
            try:
                i, m = todo.get_nowait()
            except queue.Empty:
                return
            verdict, tests = w.try_mutant(m)
            with lock:
                results[i] = (verdict, tests)
                done = sum(r is not None for r in results)
                print("[%d/%d] %-12s %s:%d  %s" % (done, len(sample), verdict, m[0], m[1],
                                                  (tests[0] if verdict == "caught" else
                                                   m[3].strip())), flush=True)

    try:
        threads = [threading.Thread(target=work, args=(k,)) for k in range(args.jobs)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 2

    caught = [m for m, r in zip(sample, results) if r and r[0] == "caught"]
    survived = [(m, r) for m, r in zip(sample, results) if r and r[0] == "survived"]
    built = len(caught) + len(survived)
    print("\n%d of %d mutants that built were caught (%.1f %%); %d did not build; %.0f minutes" %
          (len(caught), built, 100.0 * len(caught) / max(built, 1), len(sample) - built,
           (time.time() - start) / 60))
    for folder in sorted({m[0].split("/")[0] for m in caught + [m for m, _ in survived]}):
        c = sum(m[0].startswith(folder + "/") for m in caught)
        t = c + sum(m[0].startswith(folder + "/") for m, _ in survived)
        print("  %-11s %d of %d" % (folder, c, t))
    for (path, n, old, new), (_, once) in sorted(survived):
        print("\nsurvived %s:%d%s\n  - %s\n  + %s" %
              (path, n, " (failed once, passed again: %s)" % ", ".join(once) if once else "",
               old.strip(), new.strip()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
