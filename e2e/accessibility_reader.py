#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads a program's accessibility tree over AT-SPI as a screen reader does, for the
accessibility tests. Listens for description changes first, then finds the first object with
role ROLE (an argument, as AT-SPI names roles: "animation") and prints, one line each, with tab
between the fields:

  window  NAME               the name of the top-level window holding the object
  object  ROLE  NAME  DESCRIPTION
  ready                      from here on every description change is printed
  changed ROLE  NEW  READ    the new description the event carries ("(object)" when it carries
                             the object instead), and the object's own once asked again
  answered                   after each SIGUSR1: the object has answered a call (its extents,
                             which no cache holds)

With --time-calls N it listens for nothing: it makes N such calls instead, each after a pause
of up to a second (the same pauses every run), prints "call<TAB>MS" with the time each took to
be answered, and exits.

The buses come from AT_SPI_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS. Runs until killed; exits
with 1 when no such object appears within 60 seconds.
"""

import random
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def say(*fields):
    print("\t".join(str(f).replace("\t", " ").replace("\n", " ") for f in fields), flush=True)


def find(accessible, role, depth=0):
    if accessible is None or depth > 6:
        return None
    if accessible.get_role_name() == role:
        return accessible
    for i in range(accessible.get_child_count()):
        found = find(accessible.get_child_at_index(i), role, depth + 1)
        if found is not None:
            return found
    return None


def window_of(accessible):
    while accessible is not None:
        parent = accessible.get_parent()
        if parent is None or parent.get_role_name() == "application":
            return accessible
        accessible = parent
    return None


def ask(accessible):
    accessible.get_extents(Atspi.CoordType.SCREEN)


def time_calls(accessible, calls):
    pauses = random.Random(1)
    for _ in range(calls):
        time.sleep(pauses.uniform(0, 1))
        start = time.monotonic()
        ask(accessible)
        say("call", "%.3f" % ((time.monotonic() - start) * 1000))
    return 0


def main():
    role = sys.argv[1]
    calls = int(sys.argv[3]) if sys.argv[2:3] == ["--time-calls"] else None
    # The program may be slow to answer: a generous timeout instead of libatspi's 25 seconds' one.
    Atspi.set_timeout(60_000, 60_000)

    def changed(event):
        source = event.source
        source_role = source.get_role_name()
        if source_role != role:
            return
        # Qt sends the object itself, not the new text, with the change.
        carried = event.any_data if isinstance(event.any_data, str) else "(object)"
        say("changed", source_role, carried, source.get_description())

    listener = Atspi.EventListener.new(changed)
    if calls is None:
        listener.register("object:property-change:accessible-description")

    deadline = time.monotonic() + 60
    found = None
    while found is None and time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            found = find(desktop.get_child_at_index(i), role)
            if found is not None:
                break
        if found is None:
            time.sleep(0.1)
    if found is None:
        say("none")
        return 1
    if calls is not None:
        return time_calls(found, calls)
    say("window", window_of(found).get_name())
    say("object", found.get_role_name(), found.get_name(), found.get_description())

    def answer():
        ask(found)
        say("answered")
        return GLib.SOURCE_CONTINUE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, answer)
    say("ready")
    Atspi.event_main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
