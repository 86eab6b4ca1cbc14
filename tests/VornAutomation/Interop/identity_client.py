"""Asks a test server for the identity it resolved for this connection.

Prints one JSON line: this process's id, its parent's id and the server's reply. When a
second argument is given, it stops after connecting until standard input closes, so that
the caller can act while the server resolves it."""

import json
import os
import socket
import sys

peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
peer.connect(sys.argv[1])
peer.sendall(
    b'{"jsonrpc":"2.0","id":1,"method":"list_displays","params":{"identity":true}}\n')
received = b""
while b"\n" not in received:
    chunk = peer.recv(65536)
    if not chunk:
        break
    received += chunk
reply = json.loads(received.split(b"\n")[0]) if received else None
print(json.dumps({"pid": os.getpid(), "parent": os.getppid(), "reply": reply}), flush=True)
