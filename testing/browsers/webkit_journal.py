#!/usr/bin/env python3
"""WebKit's own log, kept: WebKitGTK writes what its channels log (WEBKIT_DEBUG names them) to
the system journal's socket, /run/systemd/journal/socket. webkit.mjs starts the browser where
that path leads to the socket this script binds, and this script prints each entry as one line,
"journal CHANNEL: MESSAGE", so that it lands beside what the browser and its driver print.

    webkit_journal.py SOCKET

It prints "ready" once it listens, and runs until it is ended."""

import array
import os
import socket
import struct
import sys


def fields(data):
    """The fields of one entry of the journal's native protocol: KEY=VALUE lines, or a KEY line
    followed by the value's length (64 bits, little-endian), the value and a newline."""
    found = {}
    at = 0
    while at < len(data):
        end = data.find(b'\n', at)
        if end < 0:
            end = len(data)
        line = data[at:end]
        if b'=' in line:
            key, value = line.split(b'=', 1)
            at = end + 1
        else:
            (length,) = struct.unpack_from('<Q', data, end + 1)
            key, value = line, data[end + 9:end + 9 + length]
            at = end + 9 + length + 1
        found[key.decode(errors='replace')] = value.decode(errors='replace')
    return found


def main():
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    listener.bind(sys.argv[1])
    os.chmod(sys.argv[1], 0o666)
    print('ready', flush=True)
    while True:
        data, ancillary, _, _ = listener.recvmsg(1 << 20, socket.CMSG_SPACE(16))
        # An entry too large for one datagram comes as a file descriptor of a sealed memfd.
        for level, kind, payload in ancillary:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                descriptors = array.array('i')
                descriptors.frombytes(payload[:len(payload) - len(payload) % 4])
                for descriptor in descriptors:
                    with os.fdopen(descriptor, 'rb') as passed:
                        data = passed.read()
        entry = fields(data)
        message = ' '.join(entry.get('MESSAGE', '').split())
        print(f"journal {entry.get('WEBKIT_CHANNEL', entry.get('SYSLOG_IDENTIFIER', '?'))}: "
              f"{message}", flush=True)


if __name__ == '__main__':
    try:
        main()
    except (KeyboardInterrupt, BrokenPipeError):
        pass
