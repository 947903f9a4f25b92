# What the tests ask of KWin over its session's D-Bus: its window scripts run, and the screen
# read back. Reads one command a line from the socket whose descriptor is its one argument and
# answers each on it:
#   ready [screen]        waits until KWin serves scripts (and screenshots); "ok"
#   script PATH           runs the KWin script PATH, which ends by calling report(TEXT) (put
#                         before it here); "ok " and the text on one line
#   layout LAYOUT [VARIANT]  makes it KWin's keyboard layout, as the keyboard settings do; "ok"
#                         once KWin has read it
#   capture X Y W H       the screen's area, the pointer left out; "ok W H" on a line and the
#                         pixels as binary PPM (P6) right after it
# A command that fails answers "error" and why. Ends at the end of its input.
import os
import socket
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

PATIENCE = 30

REPORTER = """<node><interface name="org.valvetrain.ScriptReport">
<method name="Report"><arg type="s" direction="in"/></method></interface></node>"""


class KWin:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.reports = []
        node = Gio.DBusNodeInfo.new_for_xml(REPORTER)
        self.bus.register_object("/report", node.interfaces[0], self.on_call, None, None)
        self.scripts = 0

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        self.reports.append(parameters.unpack()[0])
        invocation.return_value(None)

    def call(self, path, interface, method, args, reply, fds=None):
        result = self.bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", path, interface, method, args, GLib.VariantType(reply),
            Gio.DBusCallFlags.NONE, PATIENCE * 1000, fds, None)
        return result[0].unpack()

    def ready(self, screen):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            try:
                self.call("/Scripting", "org.freedesktop.DBus.Peer", "Ping", None, "()")
                if screen:
                    self.call("/org/kde/KWin/ScreenShot2", "org.freedesktop.DBus.Properties",
                              "Get", GLib.Variant("(ss)", ("org.kde.KWin.ScreenShot2", "Version")),
                              "(v)")
                return "ok"
            except GLib.Error:
                time.sleep(0.02)
        return "error KWin does not answer"

    def script_text(self, body):
        path = "%s/valvetrain-script-%d.js" % (os.environ.get("XDG_RUNTIME_DIR", "/tmp"), os.getpid())
        with open(path, "w") as out:
            out.write(body)
        try:
            return self.script(path)
        finally:
            os.unlink(path)

    def script(self, path):
        self.scripts += 1
        name = "valvetrain-%d-%d" % (os.getpid(), self.scripts)
        with open(path) as source:
            body = source.read()
        # report() calls back on this connection.
        wrapped = "%s.%s" % (path, self.scripts)
        with open(wrapped, "w") as out:
            out.write('function report(text) { callDBus("%s", "/report", '
                      '"org.valvetrain.ScriptReport", "Report", String(text)); }\n'
                      'try {\n%s\n} catch (e) { report("\\u0015" + e); }\n'
                      % (self.bus.get_unique_name(), body))
        try:
            self.reports = []
            number = self.call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                               GLib.Variant("(ss)", (wrapped, name)), "(i)")[0]
            if number < 0:
                return "error KWin did not load the script"
            self.call("/Scripting", "org.kde.kwin.Scripting", "start", None, "()")
            deadline = time.monotonic() + PATIENCE
            context = GLib.MainContext.default()
            while not self.reports and time.monotonic() < deadline:
                context.iteration(False) or time.sleep(0.002)
            self.call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                      GLib.Variant("(s)", (name,)), "(b)")
            if not self.reports:
                return "error the script reported nothing"
            if self.reports[0].startswith("\u0015"):
                return "error the script failed: " + self.reports[0][1:].replace("\n", " ")
            return "ok " + self.reports[0].replace("\n", " ")
        finally:
            os.unlink(wrapped)

    def layout(self, layout, variant=""):
        folder = os.environ.get("XDG_CONFIG_HOME", os.path.expanduser("~/.config"))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "kxkbrc"), "w") as config:
            config.write("[Layout]\nLayoutList=%s\nVariantList=%s\nUse=true\n" % (layout, variant))
        self.bus.emit_signal(None, "/Layouts", "org.kde.keyboard", "reloadConfig", None)
        # KWin takes the signal and a call from one connection in order: once a script has
        # run, it has read the layout.
        return self.script_text("report('');").split()[0]

    def capture(self, x, y, width, height):
        read_end, write_end = os.pipe()
        fds = Gio.UnixFDList.new()
        index = fds.append(write_end)
        os.close(write_end)
        sent = fds
        options = {"include-cursor": GLib.Variant("b", False),
                   "include-decoration": GLib.Variant("b", True),
                   "native-resolution": GLib.Variant("b", True)}
        try:
            # The reply comes before the pixels, which KWin writes from another thread.
            result = self.call("/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                               "CaptureArea",
                               GLib.Variant("(iiuua{sv}h)", (x, y, width, height, options, index)),
                               "(a{sv})", fds)[0]
            # Only KWin may hold the writing end now: the end of the pixels is its closing it.
            for fd in sent.steal_fds():
                os.close(fd)
            chunks = []
            while True:
                chunk = os.read(read_end, 1 << 20)
                if not chunk:
                    break
                chunks.append(chunk)
        finally:
            os.close(read_end)
        data = b"".join(chunks)
        w, h, stride, form = (result.get(k, 0) for k in ("width", "height", "stride", "format"))
        # QImage's 32-bit formats (RGB32, ARGB32, ARGB32 premultiplied): B, G, R, A in memory.
        if form not in (4, 5, 6) or len(data) < stride * h:
            return "error unexpected image: format %s, %d bytes" % (form, len(data)), b""
        rows = b"".join(data[row * stride:row * stride + w * 4] for row in range(h))
        rgb = bytearray(w * h * 3)
        rgb[0::3] = rows[2::4]
        rgb[1::3] = rows[1::4]
        rgb[2::3] = rows[0::4]
        return "ok %d %d" % (w, h), b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb)


def main():
    channel = socket.socket(fileno=int(sys.argv[1]))
    lines = channel.makefile("rb")
    kwin = KWin()
    for line in lines:
        words = line.decode().split()
        payload = b""
        try:
            if words and words[0] == "ready":
                answer = kwin.ready(words[1:] == ["screen"])
            elif len(words) == 2 and words[0] == "script":
                answer = kwin.script(words[1])
            elif len(words) in (2, 3) and words[0] == "layout":
                answer = kwin.layout(*words[1:])
            elif len(words) == 5 and words[0] == "capture":
                answer, payload = kwin.capture(*(int(w) for w in words[1:]))
            else:
                answer = "error unknown command"
        except (GLib.Error, OSError, ValueError) as error:
            answer = "error " + str(error).replace("\n", " ")
        channel.sendall(answer.encode() + b"\n" + payload)


if __name__ == "__main__":
    main()
