#!/usr/bin/python3
"""The plan window's Open Plan on Wayland, as a person uses it.

Starts a headless Wayland compositor (weston, no seat: no keyboard or pointer,
as in a headless or kiosk session), a session bus and the accessibility bus,
runs `quillmere FILE` on the Wayland platform, presses the plan window's
Open Plan button through the accessibility tree, types a second plan's path
into the file dialog, presses Open, and reads the second plan's extra payment
back from the window's table. The program must still be running at the end:
the dialog's empty name field once ended it. Screenshots go to the artifacts
folder; every wait has a deadline.

    wayland_e2e.py QUILLMERE ARTIFACTS_DIR
    wayland_e2e.py --press APP_NAME WINDOW BUTTON   (internal: presses a button of a window)
    wayland_e2e.py --type APP_NAME WINDOW FIELD TEXT (internal: sets a text field's text)
    wayland_e2e.py --names APP_NAME                  (internal: prints window and cell names as JSON)
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import selling_e2e as e2e  # noqa: E402

WHOLE_RUN_SECONDS = 100
SOCKET = "wayland-quillmere-e2e"

FIRST = {"format": "quillmere-plan", "version": 1, "name": "As it is",
         "loan": {"amount": "200000", "rate": "4.5", "term": 360, "first_payment": "2026-01"}}
SECOND = {"format": "quillmere-plan", "version": 1, "name": "Extra 84.45",
          "loan": {"amount": "200000", "rate": "4.5", "term": 360, "first_payment": "2026-01"},
          "extra": [{"every": "month", "amount": "84.45", "from": 61}]}


def windows(app_name):
    import pyatspi  # noqa: imported here so the bus addresses are already set

    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == app_name:
            return list(app)
    return []


def find(node, role, name, depth=0):
    if node is None or depth > 40:
        return None
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        found = find(child, role, name, depth + 1)
        if found:
            return found
    return None


def in_window(app_name, window, role, name):
    for w in windows(app_name):
        if w is not None and w.name == window:
            found = find(w, role, name)
            if found:
                return found
    return None


def press(app_name, window, name):
    button = in_window(app_name, window, "push button", name)
    if not button:
        return 1
    button.queryAction().doAction(0)
    return 0


def type_text(app_name, window, name, text):
    field = in_window(app_name, window, "text", name)
    if not field:
        return 1
    field.queryEditableText().setTextContents(text)
    return 0


def names(app_name):
    out = {"windows": [], "cells": []}
    for w in windows(app_name):
        if w is None:
            continue
        out["windows"].append(w.name)

        def walk(node, depth=0):
            if node is None or depth > 40:
                return
            if node.getRoleName() == "table cell" and node.name:
                out["cells"].append(node.name)
            for child in node:
                walk(child, depth + 1)

        walk(w)
    print(json.dumps(out))
    return 0


def helper(session, *args):
    done = subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), *args], env=session.env,
                          capture_output=True, text=True, timeout=15)
    return done


def drive(quillmere, session, folder):
    first = os.path.join(folder, "as it is.qmplan")
    second = os.path.join(folder, "extra.qmplan")
    for path, doc in ((first, FIRST), (second, SECOND)):
        with open(path, "w") as f:
            json.dump(doc, f)

    session.start("weston", ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                             "--socket=" + SOCKET, "--idle-time=0", "--width=1280", "--height=1024"],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = os.path.join(session.runtime, SOCKET)
    e2e.wait_for("the compositor's socket", lambda: (os.path.exists(socket), socket), timeout=15)
    session.env.pop("DISPLAY", None)
    session.env.update({"WAYLAND_DISPLAY": SOCKET, "QT_QPA_PLATFORM": "wayland"})
    session.env.pop("QT_IM_MODULE", None)
    session.start_buses()
    program = session.start("quillmere", [quillmere, first])

    def alive():
        if program.poll() is not None:
            raise e2e.Failure(f"the program ended (status {program.returncode})")

    def shown(what, test, timeout=20):
        def probe():
            alive()
            done = helper(session, "--names", e2e.APP_NAME)
            seen = json.loads(done.stdout or "{}")
            return test(seen), seen

        return e2e.wait_for(what, probe, timeout)

    def pressed(window, button):
        def probe():
            alive()
            return helper(session, "--press", e2e.APP_NAME, window, button).returncode == 0, None

        e2e.wait_for(f'the button "{button}" of "{window}"', probe)

    def others(seen):
        return [w for w in seen.get("windows", []) if w and w != "QM Main Menu"]

    plan_window = others(shown("the plan window beside the menu", others))[0]
    e2e.log("plan window", plan_window)
    screenshot(session, "wayland-plan-opened.png")
    pressed(plan_window, "Open Plan")
    shown("the Open Plan dialog", lambda seen: "Open Plan" in seen.get("windows", []))
    time.sleep(0.5)
    alive()

    def typed():
        alive()
        return helper(session, "--type", e2e.APP_NAME, "Open Plan", "File name:", second).returncode == 0, None

    e2e.wait_for("the dialog's file name field", typed)
    screenshot(session, "wayland-open-dialog.png")
    pressed("Open Plan", "Open")
    seen = shown("the second plan's extra payment in the table",
                 lambda seen: "Open Plan" not in seen.get("windows", []) and "$84.45" in seen.get("cells", []))
    e2e.log("windows after Open:", seen["windows"])
    time.sleep(0.5)
    alive()
    screenshot(session, "wayland-plan-replaced.png")


def screenshot(session, name):
    """The compositor's own screenshot; a compositor without one is no failure."""
    try:
        subprocess.run(["weston-screenshooter"], env=dict(session.env, QT_QPA_PLATFORM=""), cwd=session.runtime,
                       capture_output=True, timeout=10)
    except (subprocess.TimeoutExpired, FileNotFoundError):
        return
    shots = sorted(f for f in os.listdir(session.runtime) if f.startswith("wayland-screenshot"))
    if shots:
        shutil.move(os.path.join(session.runtime, shots[-1]), os.path.join(session.artifacts, name))
        e2e.log("screenshot", os.path.join(session.artifacts, name))


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--press":
        return press(*sys.argv[2:])
    if len(sys.argv) == 6 and sys.argv[1] == "--type":
        return type_text(*sys.argv[2:])
    if len(sys.argv) == 3 and sys.argv[1] == "--names":
        return names(sys.argv[2])
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 64
    quillmere, artifacts = sys.argv[1:]
    missing = [t for t in ("weston", "dbus-daemon") if not shutil.which(t)] + (
        [] if os.path.exists(e2e.BUS_LAUNCHER) else [e2e.BUS_LAUNCHER])
    if missing:
        print("missing: " + ", ".join(missing) + " (scripts/install-deps.sh test installs them)", file=sys.stderr)
        return 1
    os.makedirs(artifacts, exist_ok=True)

    def out_of_time(*_):
        raise e2e.Failure(f"the whole run took more than {WHOLE_RUN_SECONDS} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    signal.alarm(WHOLE_RUN_SECONDS)
    session = e2e.Session(artifacts)
    session.env["XDG_CONFIG_HOME"] = os.path.join(session.runtime, "config")
    folder = tempfile.mkdtemp(prefix="quillmere-plans-")
    try:
        drive(quillmere, session, folder)
        return 0
    except (e2e.Failure, subprocess.TimeoutExpired) as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
        session.stop_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
