#!/usr/bin/python3
"""What a screen reader finds of zintra through AT-SPI.

    atspi_tree.py APP_NAME [--press]

Waits for the application APP_NAME on the session's accessibility bus, prints its tree (role,
name, description, one a line), and checks that it holds the window named "zintra", an editable
text named "주소" and a push button named "다운로드", each with a description. With --press it
then presses the button through its accessible action. Exits 0 when everything was found.
"""
import sys
import time

import pyatspi

APP, PRESS = sys.argv[1], "--press" in sys.argv[2:]


def find_app(seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == APP:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield depth, node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    app = find_app(30)
    if app is None:
        print(f"no application named {APP!r} on the accessibility bus")
        return 1
    found = {}
    for depth, node in walk(app):
        role = node.getRole()
        states = node.getState()
        print(f"{'  ' * depth}{node.getRoleName()} {node.name!r} {node.description!r}")
        if role in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW) \
                and node.name == "zintra":
            found["window"] = node
        elif role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) \
                and states.contains(pyatspi.STATE_EDITABLE) and node.name == "주소" \
                and node.description:
            found["address"] = node
        elif role == pyatspi.ROLE_PUSH_BUTTON and node.name == "다운로드" and node.description:
            found["download"] = node
    for what in ("window", "address", "download"):
        print(f"found {what}: {'yes' if what in found else 'no'}")
    if len(found) != 3:
        return 1
    if PRESS:
        action = found["download"].queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        print(f"actions of the button: {names}")
        if "Press" not in names or not action.doAction(names.index("Press")):
            print("the button could not be pressed")
            return 1
        print("pressed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
