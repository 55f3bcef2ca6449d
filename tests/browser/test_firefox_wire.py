"""The Firefox driver's own WebSocket client and its reading of BiDi values, against a local
server that frames messages the ways a browser may."""

import base64
import hashlib
import json
import socket
import struct
import sys
import threading
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

from engine import ProtocolError  # noqa: E402
from firefox import _value, _WebSocket  # noqa: E402

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def frame(opcode: int, data: bytes, final: bool = True) -> bytes:
    """A server frame: never masked."""
    size = len(data)
    length = bytes([size]) if size < 126 else bytes([126]) + struct.pack(">H", size) \
        if size < 1 << 16 else bytes([127]) + struct.pack(">Q", size)
    return bytes([(0x80 if final else 0) | opcode]) + length + data


class Server:
    """Answers the handshake, sends `script`, then records the client's frames until it closes."""

    def __init__(self, script: bytes, status: bytes = b"101 Switching Protocols") -> None:
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.received: list[tuple[int, bool, bytes]] = []  # opcode, masked, payload
        self._script, self._status = script, status
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self) -> None:
        connection, _ = self.listener.accept()
        with connection, connection.makefile("rb") as reader:
            head = b""
            while not head.endswith(b"\r\n\r\n"):
                head += reader.read(1)
            key = next(line.split(b": ")[1] for line in head.split(b"\r\n") if line.lower().startswith(b"sec-websocket-key"))
            accept = base64.b64encode(hashlib.sha1(key + GUID).digest())
            connection.sendall(b"HTTP/1.1 " + self._status + b"\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n" + self._script)
            while True:
                first = reader.read(2)
                if len(first) < 2:
                    return
                size = first[1] & 0x7F
                if size == 126:
                    size = struct.unpack(">H", reader.read(2))[0]
                elif size == 127:
                    size = struct.unpack(">Q", reader.read(8))[0]
                mask = reader.read(4) if first[1] & 0x80 else b"\0\0\0\0"
                data = bytes(b ^ mask[i % 4] for i, b in enumerate(reader.read(size)))
                self.received.append((first[0] & 0x0F, bool(first[1] & 0x80), data))

    def close(self) -> None:
        self._thread.join(timeout=5)
        self.listener.close()


class WebSocketClient(unittest.TestCase):
    def test_reads_what_a_browser_may_send(self):
        big = {"text": "x" * 70000}
        medium = {"text": "é" * 200}
        script = (frame(0x1, b'{"par', final=False) + frame(0x9, b"are you there") + frame(0x0, b't": 1}')
                  + frame(0x1, json.dumps(medium).encode()) + frame(0x1, json.dumps(big).encode())
                  + frame(0x8, b""))
        server = Server(script)
        client = _WebSocket(server.port, "/session", timeout=5)
        self.assertEqual(client.receive(), {"part": 1}, "a message in two fragments, a ping between them")
        self.assertEqual(client.receive(), medium, "a length in 16 bits")
        self.assertEqual(client.receive(), big, "a length in 64 bits")
        with self.assertRaises(EOFError):
            client.receive()
        client.close()
        server.close()
        self.assertEqual(server.received[0], (0xA, True, b"are you there"), "the ping is answered, masked")

    def test_sends_masked_text_of_every_length(self):
        server = Server(b"")
        client = _WebSocket(server.port, "/session", timeout=5)
        messages = [{"id": n, "params": {"text": "y" * size}} for n, size in enumerate((1, 200, 70000))]
        for message in messages:
            client.send(message)
        client.close()
        server.close()
        self.assertEqual([(op, masked, json.loads(data)) for op, masked, data in server.received],
                         [(0x1, True, m) for m in messages])

    def test_refuses_a_server_that_does_not_switch(self):
        server = Server(b"", status=b"404 Not Found")
        with self.assertRaises(ProtocolError):
            _WebSocket(server.port, "/session", timeout=5)
        server.close()


class RemoteValues(unittest.TestCase):
    def test_become_python_values(self):
        cases = [
            ({"type": "undefined"}, None),
            ({"type": "null"}, None),
            ({"type": "string", "value": "Netscape"}, "Netscape"),
            ({"type": "number", "value": 235}, 235),
            ({"type": "number", "value": "NaN"}, float("nan")),
            ({"type": "boolean", "value": False}, False),
            ({"type": "array", "value": [{"type": "string", "value": "235px"}, {"type": "null"}]}, ["235px", None]),
            ({"type": "object", "value": [["a", {"type": "number", "value": 1}]]}, {"a": 1}),
        ]
        for remote, expected in cases:
            with self.subTest(remote["type"]):
                value = _value(remote)
                if expected != expected:  # NaN
                    self.assertNotEqual(value, value)
                else:
                    self.assertEqual(value, expected)


if __name__ == "__main__":
    unittest.main()
