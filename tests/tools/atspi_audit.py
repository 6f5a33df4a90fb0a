#!/usr/bin/python3
"""Reads the running program's accessibility tree over AT-SPI, as Orca does, and
reports every control a screen-reader user could not use: one without a name, or
one the keyboard cannot reach (not focusable). The buttons of a tool bar (the
title bar a skinned window draws reads as one) are reached with the window
manager's keys, so they need a name and a press action instead. First opens the program's other windows the way a user would,
through the controls' own actions and the F1 key.

Usage: atspi_audit.py APP_NAME WINDOW_COUNT   (exit 0: no fault; 1: faults; 2: no tree)
"""
import subprocess
import sys
import time

import pyatspi

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LINK,
    pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
}


def find_app(name, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and showing(app.getChildAtIndex(i))]


def press(app, role, name):
    for node in walk(app):
        if node.getRole() == role and node.name == name and showing(node):
            action = node.queryAction()
            for i in range(action.nActions):
                if action.getName(i) in ("Press", "press", "click"):
                    action.doAction(i)
                    return True
    return False


def path_of(node):
    names = []
    while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        names.append(f"{node.getRoleName()} \"{node.name}\"")
        node = node.parent
    return " / ".join(reversed(names))


def audit(app):
    faults, counted = [], 0
    for window in windows(app):
        for node in walk(window):
            role = node.getRole()
            if not showing(node):
                continue
            in_title_bar = node.parent is not None and node.parent.getRole() == pyatspi.ROLE_TOOL_BAR
            if role not in CONTROLS and not in_title_bar:
                continue
            counted += 1
            if not node.name.strip():
                faults.append("unnamed: " + path_of(node))
            if in_title_bar:
                try:
                    action = node.queryAction()
                    names = [action.getName(i) for i in range(action.nActions)]
                except NotImplementedError:
                    names = []
                if not any(n.lower() == "press" for n in names):
                    faults.append("no press action: " + path_of(node))
            elif not node.getState().contains(pyatspi.STATE_FOCUSABLE):
                faults.append("not reachable from the keyboard: " + path_of(node))
    return faults, counted


def main():
    app_name, expected = sys.argv[1], int(sys.argv[2])
    app = find_app(app_name)
    if app is None:
        print(f"no application {app_name!r} on the accessibility bus")
        return 2
    # The other windows: the about window with F1 on the main window, then the settings
    # button, the elite channels button and the support link.
    main_window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Kvelora 1.3"],
                                 capture_output=True, text=True).stdout.split()
    if main_window:
        subprocess.run(["xdotool", "windowactivate", "--sync", main_window[0]], capture_output=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "F1"], capture_output=True)
    press(app, pyatspi.ROLE_PUSH_BUTTON, "Налаштування")
    press(app, pyatspi.ROLE_PUSH_BUTTON, "Елітні телеканали")
    press(app, pyatspi.ROLE_LINK, "Допомога проекту")
    deadline = time.time() + 15
    while len(windows(app)) < expected and time.time() < deadline:
        time.sleep(0.3)
    shown = windows(app)
    print(f"windows: {len(shown)}: " + ", ".join(f'"{w.name}"' for w in shown))
    faults, counted = audit(app)
    print(f"controls: {counted}, faults: {len(faults)}")
    for fault in faults:
        print(fault)
    return 1 if faults or len(shown) < expected else 0


if __name__ == "__main__":
    sys.exit(main())
