#!/usr/bin/env python3
"""A stand-in for the app, for the client's tests: listens on SOCKET, prints "ready", serves one
connection by SCENARIO, then prints every line the client sent, one per line, and exits.

Scenarios (each reacts to the client's requests in the order they come):
  echo      answers every request with {"echo": <its params>}
  consent   sends consent_pending (timeoutSeconds 5) for the first request, waits 1 s, sends
            consent_resolved, then answers it
  prompt    sends consent_pending (timeoutSeconds 0.3) for the first request and never answers
  late      answers the first request after 0.5 s, and later requests at once
  noid      answers the first request with an error whose id is null
  huge      answers the first request with a line of 4096 bytes
"""
import json
import os
import socket
import sys
import threading
import time


def main():
    path, scenario = sys.argv[1], sys.argv[2]
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(1)
    print("ready", flush=True)
    connection, _ = listener.accept()
    received = []
    lock = threading.Lock()

    def send(message):
        with lock:
            connection.sendall((json.dumps(message, separators=(",", ":")) + "\n").encode())

    def answer(request, result):
        send({"jsonrpc": "2.0", "id": request["id"], "result": result})

    buffer = b""
    first = True
    while True:
        chunk = connection.recv(65536)
        if not chunk:
            break
        buffer += chunk
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            received.append(line.decode())
            message = json.loads(line)
            if "id" not in message:
                continue  # a notification, such as cancel
            params = message.get("params")
            if scenario == "echo" or not first:
                answer(message, {"echo": params})
            elif scenario == "consent":
                pending = {"requestID": message["id"], "scope": "capture",
                           "method": message["method"], "timeoutSeconds": 5}
                send({"jsonrpc": "2.0", "method": "consent_pending", "params": pending})

                def later(request=message):
                    time.sleep(1)
                    send({"jsonrpc": "2.0", "method": "consent_resolved",
                          "params": {"requestID": request["id"], "scope": "capture"}})
                    answer(request, {"granted": True})
                threading.Thread(target=later).start()
            elif scenario == "prompt":
                pending = {"requestID": message["id"], "scope": "capture",
                           "method": message["method"], "timeoutSeconds": 0.3}
                send({"jsonrpc": "2.0", "method": "consent_pending", "params": pending})
            elif scenario == "late":
                def late(request=message):
                    time.sleep(0.5)
                    answer(request, {"late": True})
                threading.Thread(target=late).start()
            elif scenario == "noid":
                send({"jsonrpc": "2.0", "id": None,
                      "error": {"code": -32010, "message": "Too many automation clients connected",
                                "data": {"code": "unsupported"}}})
            elif scenario == "huge":
                answer(message, "x" * 4096)
            first = False
    connection.close()
    listener.close()
    os.unlink(path)
    for line in received:
        print(line, flush=True)


if __name__ == "__main__":
    main()
