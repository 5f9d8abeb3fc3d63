#!/usr/bin/python3
# Prints what a screen reader hears from the status bar of the window titled argv[1]:
# the bar's accessible name, which is the message the bar shows. Exit
# status 1 when no such window or bar is found.
import sys

import pyatspi


def status_bars(node, depth=0):
    if node is None or depth > 6:
        return
    if node.getRole() == pyatspi.ROLE_STATUS_BAR:
        yield node
    for child in node:
        yield from status_bars(child, depth + 1)


def main(title):
    for app in pyatspi.Registry.getDesktop(0):
        for window in app or []:
            if window is not None and window.name == title:
                for bar in status_bars(window):
                    print(bar.name)
                    return 0
    return 1


sys.exit(main(sys.argv[1]))
