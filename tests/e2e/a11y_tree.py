#!/usr/bin/python3
# Prints the accessibility tree of the running application named by the first argument,
# as the desktop's assistive technologies see it: one object a line, indented two blanks
# a level, as "role, name, x y width height" separated by tabs (screen pixels). Nothing when it is not there.
import sys

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
session = dbus.SessionBus()
address = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
bus = dbus.bus.BusConnection(address)


def node(name, path):
    return bus.get_object(name, path, introspect=False)


def describe(name, path):
    o = node(name, path)
    label = o.Get(ACCESSIBLE, 'Name', dbus_interface='org.freedesktop.DBus.Properties')
    role = o.GetRoleName(dbus_interface=ACCESSIBLE)
    try:
        box = o.GetExtents(dbus.UInt32(0), dbus_interface='org.a11y.atspi.Component')
    except dbus.DBusException:
        box = (0, 0, 0, 0)
    return '%s\t%s\t%s' % (role, label, ' '.join(str(int(v)) for v in box))


def walk(name, path, depth, out):
    out.append('  ' * depth + describe(name, path))
    if depth < 40:
        for child_name, child_path in node(name, path).GetChildren(dbus_interface=ACCESSIBLE):
            walk(str(child_name), str(child_path), depth + 1, out)


root = node('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
for app_name, app_path in root.GetChildren(dbus_interface=ACCESSIBLE):
    if describe(str(app_name), str(app_path)).split('\t')[1].lower() == sys.argv[1].lower():
        lines = []
        walk(str(app_name), str(app_path), 0, lines)
        print('\n'.join(lines))
