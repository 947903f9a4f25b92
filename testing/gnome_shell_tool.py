# The GNOME session's hands and eyes (testing/gnome_session.h): one connection to gnome-shell
# over the session's bus, kept for the whole session, taking one command a line on the socket
# named by its descriptor and answering each before it reads the next.
#
#   eval SCRIPT            -> "ok RESULT" or "error MESSAGE": org.gnome.Shell.Eval
#   shot X Y WIDTH HEIGHT  -> "ok LENGTH" and LENGTH bytes of binary PPM: the screen's area
#   keys KEYSYM...         -> "ok": presses the keys in order, releases them in reverse
#   move DX DY             -> "ok": moves the pointer by (DX, DY)
#   click                  -> "ok": presses and releases the first button
#
# Input goes through mutter's remote desktop session, as a remote desktop's devices send it;
# keys are X keysym names. Usage: gnome_shell_tool.py FD FOLDER (FOLDER: where the screen's
# pictures are written, gnome-shell's own).
import ctypes
import os
import socket
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

BTN_LEFT = 0x110
TIMEOUT_MS = 30000

xkb = ctypes.CDLL("libxkbcommon.so.0")
xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
xkb.xkb_keysym_from_name.restype = ctypes.c_uint32


def call(bus, name, path, interface, method, args=None, reply="()"):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, TIMEOUT_MS, None).unpack()


class Shell:
    def __init__(self, folder):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.folder = folder
        self.remote = None

    def eval(self, script):
        ok, result = call(self.bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                          "Eval", GLib.Variant("(s)", (script,)), "(bs)")
        return ("ok " if ok else "error ") + result.replace("\n", " ")

    def shot(self, x, y, width, height):
        path = os.path.join(self.folder, "shot.png")
        ok, _ = call(self.bus, "org.gnome.Shell", "/org/gnome/Shell/Screenshot",
                     "org.gnome.Shell.Screenshot", "ScreenshotArea",
                     GLib.Variant("(iiiibs)", (x, y, width, height, False, path)), "(bs)")
        if not ok:
            return None
        image = GdkPixbuf.Pixbuf.new_from_file(path)
        os.unlink(path)
        w, h, stride = image.get_width(), image.get_height(), image.get_rowstride()
        step = image.get_n_channels()
        pixels = image.get_pixels()
        rgb = bytearray(w * h * 3)
        for row in range(h):
            line = pixels[row * stride:row * stride + w * step]
            out = row * w * 3
            for channel in range(3):
                rgb[out + channel:out + w * 3:3] = line[channel::step]
        return b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb)

    def session(self):
        if self.remote is None:
            (path,) = call(self.bus, "org.gnome.Mutter.RemoteDesktop",
                           "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                           "CreateSession", None, "(o)")
            self.remote = path
            self.input("Start")
        return self.remote

    def input(self, method, args=None):
        call(self.bus, "org.gnome.Mutter.RemoteDesktop", self.session(),
             "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def keys(self, names):
        keysyms = [xkb.xkb_keysym_from_name(name.encode(), 0) for name in names]
        if 0 in keysyms:
            raise ValueError("no keysym named " + names[keysyms.index(0)])
        for keysym in keysyms:
            self.input("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, True)))
        for keysym in reversed(keysyms):
            self.input("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, False)))

    def move(self, dx, dy):
        self.input("NotifyPointerMotionRelative", GLib.Variant("(dd)", (dx, dy)))

    def click(self):
        for pressed in (True, False):
            self.input("NotifyPointerButton", GLib.Variant("(ib)", (BTN_LEFT, pressed)))


def answer(shell, command, rest):
    if command == "eval":
        return (shell.eval(rest) + "\n").encode()
    if command == "shot":
        image = shell.shot(*[int(v) for v in rest.split()])
        if image is None:
            return b"error the shell took no picture\n"
        return b"ok %d\n" % len(image) + image
    if command == "keys":
        shell.keys(rest.split())
    elif command == "move":
        shell.move(*[float(v) for v in rest.split()])
    elif command == "click":
        shell.click()
    else:
        return b"error unknown command\n"
    return b"ok\n"


def main():
    channel = socket.socket(fileno=int(sys.argv[1]))
    shell = Shell(sys.argv[2])
    for line in channel.makefile("rb"):
        command, _, rest = line.decode().rstrip("\n").partition(" ")
        try:
            reply = answer(shell, command, rest)
        except (GLib.Error, ValueError, OSError) as error:
            reply = ("error " + str(error).replace("\n", " ") + "\n").encode()
        channel.sendall(reply)


if __name__ == "__main__":
    main()
