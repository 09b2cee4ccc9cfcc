#!/usr/bin/python3
"""A plan file opened the way the desktop opens it, and compared, read back as
a screen reader reads it.

Starts a virtual display and the accessibility bus (as selling_e2e.py does),
runs `quillmere FILE` as the file manager would for a double-clicked plan,
waits for the plan's window over the main menu (titled after the plan), opens
the Compare window with its Add to Comparison button (found through the
accessibility tree and clicked), adds a second plan through its Add Plan file
dialog (typed, Enter), and reads the table's cells through the accessibility
tree: the second plan's total interest is the figure `quillmere-calc compare`
prints for the same files, marked best. Screenshots go to the artifacts
folder; every wait has a deadline.

    plan_e2e.py QUILLMERE QUILLMERE_CALC ARTIFACTS_DIR
    plan_e2e.py --cells APP_NAME    (internal: prints the table cells' names as JSON)
    plan_e2e.py --button APP_NAME NAME  (internal: prints a button's centre on the screen)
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

FIRST = {"format": "quillmere-plan", "version": 1, "name": "As it is",
         "loan": {"amount": "200000", "rate": "4.5", "term": 360, "first_payment": "2026-01"}}
SECOND = {"format": "quillmere-plan", "version": 1, "name": "Extra 84.45",
          "loan": {"amount": "200000", "rate": "4.5", "term": 360, "first_payment": "2026-01"},
          "extra": [{"every": "month", "amount": "84.45", "from": 61}]}


def read_cells(app_name):
    """Runs in a child process: the names of every table cell of the program."""
    import pyatspi  # noqa: imported here so the bus addresses are already set

    cells = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue

        def walk(node, depth=0):
            if node is None or depth > 40:
                return
            if node.getRoleName() == "table cell" and node.name:
                cells.append(node.name)
            for child in node:
                walk(child, depth + 1)

        walk(app)
    print(json.dumps(cells))


def find_button(app_name, name):
    """Runs in a child process: the centre of the push button named `name`."""
    import pyatspi  # noqa: imported here so the bus addresses are already set

    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue

        def walk(node, depth=0):
            if node is None or depth > 40:
                return None
            if node.getRoleName() == "push button" and node.name == name:
                e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                return [e.x + e.width // 2, e.y + e.height // 2]
            for child in node:
                found = walk(child, depth + 1)
                if found:
                    return found
            return None

        found = walk(app)
        if found:
            print(json.dumps(found))
            return
    print("null")


def drive(quillmere, calc, session, folder):
    first = os.path.join(folder, "as it is.qmplan")
    second = os.path.join(folder, "extra.qmplan")
    for path, doc in ((first, FIRST), (second, SECOND)):
        with open(path, "w") as f:
            json.dump(doc, f)
    expected = session.run([calc, "--us", "compare", first, second])
    interest = dict(line.split("\t", 1) for line in expected.splitlines())["interest"].split("\t")[1]
    e2e.log("quillmere-calc compare: second plan's interest", interest)

    # Large enough for the plan window whole.
    read_end, write_end = os.pipe()
    session.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                           "-nolisten", "tcp", "-noreset"],
                  pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    session.env["DISPLAY"] = ":" + session.read_line(read_end, "display number from Xvfb")
    os.close(read_end)
    session.start_buses()
    session.start("quillmere", [quillmere, first])
    plan = session.window("As it is - QM Schedule", timeout=20)
    session.window("QM Main Menu")
    session.screenshot("plan-opened.png")

    session.run(["xdotool", "windowactivate", "--sync", plan], check=False)

    def button():
        done = subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), "--button", e2e.APP_NAME,
                               "Add to Comparison"], env=session.env, capture_output=True, text=True, timeout=15)
        at = json.loads(done.stdout or "null")
        return at is not None, at

    at = e2e.wait_for("the Add to Comparison button in the accessibility tree", button)
    session.run(["xdotool", "mousemove", str(at[0]), str(at[1]), "click", "1"])
    compare = session.window("QM Compare Plans")
    session.run(["xdotool", "windowactivate", "--sync", compare], check=False)
    session.run(["xdotool", "key", "--window", compare, "alt+a"])
    dialog = session.window("Add Plans")
    time.sleep(0.5)
    session.run(["xdotool", "type", "--window", dialog, "--delay", "20", second])
    # The dialog's window can be made anew while its completer follows the
    # typing: Return goes to whichever window bears the title then.
    for _ in range(3):
        found = session.run(["xdotool", "search", "--onlyvisible", "--name", "^Add Plans$"], check=False).split()
        if not found:
            break
        session.run(["xdotool", "key", "--window", found[0], "Return"], check=False)
        time.sleep(1)
    session.window_gone("Add Plans")

    def probe():
        done = subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), "--cells", e2e.APP_NAME],
                              env=session.env, capture_output=True, text=True, timeout=15)
        cells = json.loads(done.stdout or "[]")
        return interest + "  \u2713 best" in cells, cells

    cells = e2e.wait_for("the second plan's interest, marked best, in the Compare window", probe)
    e2e.log("read through the accessibility bus:", [c for c in cells if "best" in c])
    session.screenshot("plan-compared.png")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--cells":
        read_cells(sys.argv[2])
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "--button":
        find_button(sys.argv[2], sys.argv[3])
        return 0
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 64
    quillmere, calc, artifacts = sys.argv[1:]
    missing = [t for t in e2e.TOOLS if not shutil.which(t)] + (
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
    # The program's settings (recent plans) stay in the run's own folder.
    session.env["XDG_CONFIG_HOME"] = os.path.join(session.runtime, "config")
    folder = tempfile.mkdtemp(prefix="quillmere-plans-")
    try:
        drive(quillmere, calc, session, folder)
        return 0
    except (e2e.Failure, subprocess.TimeoutExpired) as e:
        try:
            session.screenshot("plan-e2e-failure.png")
        except Exception:
            pass
        print("FAILED:", e, file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
        session.stop_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
