#!/usr/bin/env python3
"""Plays transcripts against a running agent server at SOCKET with nothing but the standard
library, as an outside client would, and exits 0 when every answer is the expected one."""
import json
import socket
import sys


def connect(path):
    peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    peer.connect(path)
    return peer, peer.makefile("rb")


def exchange(path, lines):
    peer, reader = connect(path)
    for line in lines:
        peer.sendall(line.encode() + b"\n")
    answers = [json.loads(reader.readline()) for _ in lines]
    peer.close()
    return answers


def main():
    path = sys.argv[1]
    failures = []

    def expect(name, actual, expected):
        if actual != expected:
            failures.append(f"{name}: expected {expected!r}, got {actual!r}")

    # Requests run at once and may answer in any order; refusals come in the order sent.
    answers = exchange(path, [
        '{"jsonrpc":"2.0","id":1,"method":"hello","params":{"clientName":"python",'
        '"clientVersion":"3","protocolVersion":1}}',
        '{"jsonrpc":"2.0","id":"two","method":"list_displays","params":{"echo":[1,"a"]}}',
    ])
    by_id = {answer.get("id"): answer for answer in answers}
    hello, echo = by_id.get(1, {}), by_id.get("two")
    expect("hello id", hello.get("id"), 1)
    expect("hello app", hello.get("result", {}).get("appVersion"), "3")
    expect("echo", echo, {"id": "two", "jsonrpc": "2.0", "result": {"echo": [1, "a"]}})

    malformed = exchange(path, [
        "{oops",
        '{"jsonrpc":"1.0","id":5,"method":"hello"}',
        '{"jsonrpc":"2.0","id":6,"method":"no_such_method"}',
        '[{"jsonrpc":"2.0","id":7,"method":"hello"}]',
    ])
    expect("parse error", (malformed[0]["id"], malformed[0]["error"]["code"]), (None, -32700))
    expect("bad version", (malformed[1]["id"], malformed[1]["error"]["code"]), (5, -32600))
    expect("unknown method", malformed[2]["error"],
           {"code": -32601, "data": {"code": "method_not_found"},
            "message": "Unknown method no_such_method"})
    expect("batch", (malformed[3]["error"]["code"], malformed[3]["error"]["message"]),
           (-32600, "Batch requests are not supported"))

    peer, reader = connect(path)
    try:
        peer.sendall(b"x" * 4194305 + b"\n")
    except (BrokenPipeError, ConnectionResetError):
        pass  # the server may close before the line feed arrives
    refusal = json.loads(reader.readline())
    expect("oversized", refusal, {"error": {"code": -32013, "data": {"code": "message_too_large"},
                                            "message": "Message exceeds 4194304 bytes"},
                                  "id": None, "jsonrpc": "2.0"})
    expect("closed after oversized", reader.readline(), b"")
    peer.close()

    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
