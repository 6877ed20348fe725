#!/usr/bin/python3
"""Prints the accessibility tree of a running application as screen readers see it over AT-SPI.

    a11y-tree.py APP_NAME [EXPECTED_NAME ...]

Waits up to 20 s for APP_NAME to appear on the accessibility bus of the current session, then
prints every object below it (role, name, value and bounds of value objects). Exits 1 when the
application does not appear or when an EXPECTED_NAME ("role:name", e.g. "push button:播放") is
not in the tree.
"""
import sys
import time

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
VALUE = "org.a11y.atspi.Value"
PROPERTIES = "org.freedesktop.DBus.Properties"


def accessibility_bus():
    session = dbus.SessionBus()
    launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
    return dbus.bus.BusConnection(launcher.GetAddress(dbus_interface="org.a11y.Bus"))


def find_application(bus, name, seconds):
    root = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    deadline = time.time() + seconds
    while time.time() < deadline:
        for sender, path in root.GetChildren(dbus_interface=ACCESSIBLE):
            app = bus.get_object(sender, path)
            if str(app.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES)) == name:
                return app
        time.sleep(0.5)
    return None


def walk(bus, node, depth, found, out):
    role = str(node.GetRoleName(dbus_interface=ACCESSIBLE))
    name = str(node.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
    line = "  " * depth + f"{role}: {name!r}"
    if VALUE in [str(i) for i in node.GetInterfaces(dbus_interface=ACCESSIBLE)]:
        get = lambda p: float(node.Get(VALUE, p, dbus_interface=PROPERTIES))
        line += f"  value {get('CurrentValue'):g} in [{get('MinimumValue'):g}, {get('MaximumValue'):g}]"
    out.append(line)
    found.add(f"{role}:{name}")
    if depth > 12:
        return
    for sender, path in node.GetChildren(dbus_interface=ACCESSIBLE):
        walk(bus, bus.get_object(sender, path), depth + 1, found, out)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    bus = accessibility_bus()
    app = find_application(bus, sys.argv[1], 20)
    if app is None:
        print(f"{sys.argv[1]} did not appear on the accessibility bus", file=sys.stderr)
        return 1
    found, out = set(), []
    walk(bus, app, 0, found, out)
    print("\n".join(out))
    missing = [e for e in sys.argv[2:] if e not in found]
    for expected in missing:
        print(f"missing: {expected}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
