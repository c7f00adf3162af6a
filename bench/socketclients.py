#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Many operator's pages' worth of WebSockets without a browser, for the
remote pages' CPU row (bench/remote.py): each speaks the page's protocol,
as board.js does (the token first, then it reads every document and answers
every ping), so the scoreboard does for it what it does for a page.

  socketclients.py PORT TOKEN COUNT
      Opens COUNT sockets; prints "READY" once each has a document, then
      keeps them until its standard input closes, and prints "DOCUMENTS"
      with how many each received after READY."""

import base64
import os
import selectors
import socket
import struct
import sys


def masked(opcode, payload):
    """A client's frame: final, masked as a client's must be."""
    mask = os.urandom(4)
    head = bytes([0x80 | opcode])
    size = len(payload)
    if size < 126:
        head += bytes([0x80 | size])
    else:
        head += bytes([0x80 | 126]) + struct.pack("!H", size)
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


class Client:
    def __init__(self, port, token):
        self.sock = socket.create_connection(("127.0.0.1", port))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET /socket HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                           "Sec-WebSocket-Version: 13\r\nOrigin: http://127.0.0.1:%d\r\n\r\n"
                           % (port, key, port)).encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the scoreboard closed a socket in its handshake")
            reply += chunk
        head, self.buffer = reply.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise RuntimeError("no WebSocket: %r" % head[:80])
        self.sock.sendall(masked(0x1, token.encode()))
        self.documents = 0

    def frames(self):
        """The whole frames in the buffer, as (opcode, payload)."""
        while len(self.buffer) >= 2:
            opcode, size = self.buffer[0] & 0x0F, self.buffer[1] & 0x7F
            at = {126: 4, 127: 10}.get(size, 2)  # the length's own bytes
            if len(self.buffer) < at:
                return
            if size == 126:
                size = struct.unpack("!H", self.buffer[2:4])[0]
            elif size == 127:
                size = struct.unpack("!Q", self.buffer[2:10])[0]
            if len(self.buffer) < at + size:
                return
            payload, self.buffer = self.buffer[at:at + size], self.buffer[at + size:]
            yield opcode, payload

    def readable(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise RuntimeError("the scoreboard closed a socket")
        self.buffer += chunk
        for opcode, payload in self.frames():
            if opcode == 0x1 and payload.startswith(b"{"):
                self.documents += 1
            elif opcode == 0x9:
                self.sock.sendall(masked(0xA, payload))
            elif opcode == 0x8:
                raise RuntimeError("the scoreboard closed a socket: %r" % payload)


def main(argv):
    port, token, count = int(argv[1]), argv[2], int(argv[3])
    clients = [Client(port, token) for _ in range(count)]
    selector = selectors.DefaultSelector()
    for client in clients:
        selector.register(client.sock, selectors.EVENT_READ, client)
    selector.register(sys.stdin, selectors.EVENT_READ, None)
    ready = False
    while True:
        for key, _ in selector.select():
            if key.data is None:
                if not sys.stdin.buffer.read1(4096):
                    print("DOCUMENTS", *(c.documents for c in clients), flush=True)
                    return 0
                continue
            key.data.readable()
        if not ready and all(c.documents for c in clients):
            ready = True
            for client in clients:
                client.documents = 0
            print("READY", flush=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
