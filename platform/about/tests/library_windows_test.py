"""The libraries' About window, splash and help as their real clients see them:
a program in C (library_windows_client) and a program in Python (ctypes,
through qelm_component.py) call Get_Info, Get_Splash and Get_Help of the
statistics library and get_info of the evapotranspiration library, where no
host program lent the libraries window services:

- without a display (none named, or one named that does not answer), each
  call returns at once with the library's error;
- under the toolkit's offscreen platform and on an X server of the test's
  own (Xvfb), Get_Info returns only once its window was shown and then
  closed, get_info and Get_Splash return with their window still to be
  drawn (it is, after the call), and Get_Help starts the help opener with
  the page as its one argument.

The renderer saves each window it shows (QELM_ABOUT_SNAPSHOTS) and closes
it as its user would (QELM_ABOUT_CLOSE_SHOWN); on the X server it also saves
the whole screen. The pictures stay in the output folder.

Usage: library_windows_test.py --client PROGRAM --interface LIBQELMCOMPONENT_C
           --binding FOLDER --odrin ODRIN_DLL.so --pavu LIBPAVU_DLL.so --out FOLDER
"""
import argparse
import json
import os
import shutil
import stat
import subprocess
import sys
import time

NO_DISPLAY = 32100
GENERAL = "ODRIN_DLL.ODRINobj_GeneralRoutines"
PAVU = "PAVU_100.PAVU_dll"
ABOUT = "ODRIN_DLL-frmAbout.png"
SPLASH = "ODRIN_DLL-frmSplash.png"
PAVU_ABOUT = "PAVU_dll-frmAbout.png"
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
# A call that hangs fails the test instead of stopping it.
CALL_LIMIT_SECONDS = 120


# --- The Python client -------------------------------------------------------

def python_client(binding, interface, libraries, steps):
    """Runs the steps as library_windows_client does, printing the same lines."""
    sys.path.insert(0, binding)
    from qelm_component import ComponentError, Interface

    api = Interface(interface)
    for library in libraries:
        api.load_library(library)
    folder = os.environ.get("QELM_ABOUT_SNAPSHOTS", "")
    for step in steps:
        if step.startswith("wait:"):
            name = step[5:]
            path = os.path.join(folder, name)
            for _ in range(1200):
                if os.path.exists(path):
                    break
                time.sleep(0.05)
            print("%s %s" % (name, "shown" if os.path.exists(path) else "not shown"), flush=True)
            continue
        prog_id, member = step.rsplit(":", 1)
        obj = api.create(prog_id)
        try:
            api.call(obj, member)
            print("%s ok" % step)
            if folder:
                saved = sorted(n for n in os.listdir(folder) if n.endswith(".png")) if os.path.isdir(folder) else []
                print("  saved: " + " ".join(saved))
        except ComponentError as e:
            print("%s error %d %s|%s" % (step, e.number, e.source, e.description))
        sys.stdout.flush()
        api.release(obj)
    return 0


# --- The test ----------------------------------------------------------------

class Results:
    def __init__(self):
        self.failures = []

    def expect(self, condition, what):
        if not condition:
            self.failures.append(what)
            print("FAILED:", what, flush=True)


def parse(output):
    """{step: line} for the calls, {name: shown} for the waits, and the saved lists."""
    calls, waits, saved = {}, {}, {}
    last = None
    for line in output.splitlines():
        if line.startswith("  saved:"):
            saved[last] = set(line[len("  saved:"):].split())
        elif line.endswith(" not shown") or line.endswith(" shown"):
            name, _, state = line.partition(" ")
            waits[name] = state == "shown"
        elif " " in line:
            step, _, rest = line.partition(" ")
            calls[step] = rest
            last = step
    return calls, waits, saved


def fake_opener(folder):
    """A help opener that writes the arguments it was started with to a file."""
    path = os.path.join(folder, "fake-opener")
    with open(path, "w") as f:
        f.write("#!/usr/bin/python3\nimport json, os, sys\n"
                "with open(os.environ['QELM_TEST_OPENED'], 'w') as f:\n"
                "    json.dump(sys.argv[1:], f)\n")
    os.chmod(path, stat.S_IRWXU)
    return path


def run_client(kind, options, environment, steps):
    libraries = [options.odrin, options.pavu]
    if kind == "c":
        command = [options.client] + libraries + ["--"] + steps
    else:
        command = [sys.executable, os.path.abspath(__file__), "--python-client", options.binding,
                   options.interface] + libraries + ["--"] + steps
    started = time.monotonic()
    done = subprocess.run(command, env=environment, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=CALL_LIMIT_SECONDS)
    print("$ %s  (%.1f s, exit %d)" % (" ".join(steps), time.monotonic() - started, done.returncode))
    print(done.stdout, end="")
    return done


def clean_environment():
    environment = dict(os.environ)
    for variable in DISPLAY_VARIABLES + ("QELM_ABOUT_SNAPSHOTS", "QELM_ABOUT_CLOSE_SHOWN", "QELM_HELP_OPENER"):
        environment.pop(variable, None)
    return environment


def without_display(options, results):
    """No display named, and one named that does not answer: the error at once."""
    steps = [GENERAL + ":Get_Info", GENERAL + ":Get_Splash", GENERAL + ":Get_Help", PAVU + ":get_info"]
    silent = dict(clean_environment(), DISPLAY=":4711")
    for name, environment in (("no display", clean_environment()), ("a display that does not answer", silent)):
        for kind in ("c", "python"):
            done = run_client(kind, options, environment, steps)
            results.expect(done.returncode == 0, "%s client, %s: exit %d %s" %
                           (kind, name, done.returncode, done.stderr[-400:]))
            calls, _, _ = parse(done.stdout)
            for step in steps:
                source = "PAVU_dll" if step.startswith(PAVU) else "ODRIN_DLL"
                expected = "error %d %s|There is no display to show the window on" % (NO_DISPLAY, source)
                results.expect(calls.get(step, "").startswith(expected),
                               "%s client, %s, %s: %r" % (kind, name, step, calls.get(step)))


def with_display(name, options, results, environment, whole_screen=False):
    """Every member on a display; pictures go to <out>/<name>-<client>/."""
    for kind in ("c", "python"):
        folder = os.path.join(options.out, "%s-%s" % (name, kind))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        what = "%s client, %s" % (kind, name)
        env = dict(environment)
        env["QELM_ABOUT_SNAPSHOTS"] = folder
        env["QELM_HELP_OPENER"] = fake_opener(options.out)
        env["QELM_TEST_OPENED"] = os.path.join(folder, "opened.json")

        # Modal: the call returns once the window was shown (its picture is
        # saved by then) and closed.
        closing = dict(env, QELM_ABOUT_CLOSE_SHOWN="1")
        done = run_client(kind, options, closing, [GENERAL + ":Get_Info"])
        calls, _, saved = parse(done.stdout)
        step = GENERAL + ":Get_Info"
        results.expect(done.returncode == 0, "%s: Get_Info exit %d %s" % (what, done.returncode, done.stderr[-400:]))
        results.expect(calls.get(step) == "ok", "%s: Get_Info %r" % (what, calls.get(step)))
        results.expect(ABOUT in saved.get(step, set()), "%s: Get_Info returned before its window was shown" % what)
        if whole_screen:
            results.expect("ODRIN_DLL-frmAbout-screen.png" in saved.get(step, set()),
                           "%s: no picture of the screen with the About window" % what)

        # Modeless: the calls return, nobody closes the windows, and they are
        # drawn afterwards while the client goes on.
        steps = [PAVU + ":get_info", GENERAL + ":Get_Splash", "wait:" + PAVU_ABOUT, "wait:" + SPLASH,
                 GENERAL + ":Get_Help"]
        done = run_client(kind, options, env, steps)
        calls, waits, _ = parse(done.stdout)
        results.expect(done.returncode == 0, "%s: exit %d %s" % (what, done.returncode, done.stderr[-400:]))
        for member in (PAVU + ":get_info", GENERAL + ":Get_Splash", GENERAL + ":Get_Help"):
            results.expect(calls.get(member) == "ok", "%s: %s %r" % (what, member, calls.get(member)))
        for picture in (PAVU_ABOUT, SPLASH):
            results.expect(waits.get(picture), "%s: %s was not shown" % (what, picture))

        # The help opener was started with the page as its one argument.
        opened = env["QELM_TEST_OPENED"]
        for _ in range(1200):
            if os.path.exists(opened):
                break
            time.sleep(0.05)
        arguments = json.load(open(opened)) if os.path.exists(opened) else None
        page = os.path.join(os.path.dirname(os.path.realpath(options.odrin)), "ODRIN_DLL.help", "Abstract.htm")
        results.expect(arguments == [page], "%s: the help opener got %r, expected [%r]" % (what, arguments, page))
        print("pictures of the %s: %s" % (what, ", ".join(sorted(os.path.join(folder, n) for n in
                                                                os.listdir(folder) if n.endswith(".png")))))


class XServer:
    """An X server of the test's own on a display number it picks itself
    (-displayfd), so tests that run at the same time cannot collide; it
    stays up between its clients (-noreset)."""

    def __init__(self, program):
        self.program, self.process = program, None

    def __enter__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen([self.program, "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                         "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as announced:
            number = announced.readline().strip()
        return ":" + number if number else None

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=30)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--python-client":
        binding, interface = sys.argv[2], sys.argv[3]
        split = sys.argv.index("--")
        return python_client(binding, interface, sys.argv[4:split], sys.argv[split + 1:])

    parser = argparse.ArgumentParser()
    for option in ("client", "interface", "binding", "odrin", "pavu", "out"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    results = Results()

    without_display(options, results)

    offscreen = clean_environment()
    offscreen["QT_QPA_PLATFORM"] = "offscreen"
    with_display("offscreen", options, results, offscreen)

    xvfb = shutil.which("Xvfb")
    results.expect(xvfb is not None, "Xvfb is not installed (scripts/setup-deps.sh installs it)")
    if xvfb:
        with XServer(xvfb) as display:
            results.expect(display is not None, "the X server did not start")
            if display:
                with_display("xvfb", options, results, dict(clean_environment(), DISPLAY=display), whole_screen=True)

    print("library windows: %s" % ("all checks passed" if not results.failures
                                    else "%d checks failed" % len(results.failures)))
    return 1 if results.failures else 0


if __name__ == "__main__":
    sys.exit(main())
