#!/usr/bin/env python3
"""The main window through the desktop's accessibility bus, as a screen reader sees it.

Started by CTest inside a private session bus and X display with the path of
the program. Finds the window by its caption, the "Open Model" button by its
accessible name, presses it through the bus, and expects the open dialog; its
"Cancel" button, found and pressed the same way, closes it again.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi


def find(node, role, name, depth=0):
    """The first descendant with the role and the accessible name."""
    if node is None or depth > 40:
        return None
    try:
        if node.getRoleName() == role and node.name == name:
            return node
        for i in range(node.childCount):
            hit = find(node.getChildAtIndex(i), role, name, depth + 1)
            if hit is not None:
                return hit
    except Exception:  # a node that went away while we looked
        return None
    return None


def wait_for(what, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        hit = what()
        if hit is not None:
            return hit
        time.sleep(0.2)
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "Press"):
            action.doAction(i)
            return True
    return False


def app_window(caption):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        hit = find(app, "frame", caption)
        if hit is not None:
            return app
    return None


def main():
    program = sys.argv[1]
    env = dict(os.environ)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env["XDG_CONFIG_HOME"] = tempfile.mkdtemp()
    proc = subprocess.Popen([program], env=env)
    try:
        app = wait_for(lambda: app_window("Velmora 4D - Rotary CAM"))
        if app is None:
            print("the window did not appear on the accessibility bus")
            return 1
        button = wait_for(lambda: find(app, "push button", "Open Model"))
        if button is None or not press(button):
            print("no \"Open Model\" button to press")
            return 1
        dialog = wait_for(lambda: find(app, "dialog", "Open"))
        if dialog is None:
            print("pressing \"Open Model\" showed no open dialog")
            return 1
        cancel = wait_for(lambda: find(dialog, "push button", "Cancel"))
        if cancel is None or not press(cancel):
            print("the open dialog has no \"Cancel\" button")
            return 1
        gone = wait_for(lambda: None if find(app, "dialog", "Open") is not None else True)
        if gone is None:
            print("the open dialog stayed after \"Cancel\"")
            return 1
        print("ok")
        return 0
    finally:
        proc.terminate()
        proc.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
