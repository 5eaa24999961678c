"""A small RFC 6455 websocket server for the end-to-end tests: the
developer's tool the game dials, on 127.0.0.1 (port 0), never elsewhere.

Each connection is read on a thread of its own; it records the upgrade's
request line and fields (lower-case names) and every message in arrival
order, answers pings, and can send text messages. Every wait is bounded.
"""
import base64, hashlib, socket, struct, threading, time

GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


class Connection:
    def __init__(self, conn, request_line, fields):
        self.conn = conn
        self.request_line = request_line
        self.target = request_line.split(" ")[1] if " " in request_line else ""
        self.fields = fields
        self.messages = []  # ("text", str) or ("binary", bytes), in order
        self.closed = False
        self.changed = threading.Condition()
        self.send_lock = threading.Lock()

    def _frame(self, opcode, payload):
        n = len(payload)
        head = bytes([0x80 | opcode])
        if n < 126:
            head += bytes([n])
        elif n < 65536:
            head += bytes([126]) + struct.pack(">H", n)
        else:
            head += bytes([127]) + struct.pack(">Q", n)
        with self.send_lock:
            self.conn.sendall(head + payload)

    def send_text(self, text):
        self._frame(1, text.encode() if isinstance(text, str) else text)

    def wait_for(self, count, timeout=30):
        """Waits until `count` messages have arrived; answers them all."""
        end = time.monotonic() + timeout
        with self.changed:
            while len(self.messages) < count and not self.closed:
                left = end - time.monotonic()
                if left <= 0:
                    break
                self.changed.wait(left)
            return list(self.messages)

    def read(self):
        try:
            message, kind = b"", None
            while True:
                b0, b1 = read_exact(self.conn, 2)
                n = b1 & 0x7F
                if n == 126:
                    n = struct.unpack(">H", read_exact(self.conn, 2))[0]
                elif n == 127:
                    n = struct.unpack(">Q", read_exact(self.conn, 8))[0]
                mask = read_exact(self.conn, 4) if b1 & 0x80 else b"\0\0\0\0"
                raw = read_exact(self.conn, n)
                payload = bytes(c ^ mask[i % 4] for i, c in enumerate(raw)) if b1 & 0x80 else raw
                opcode = b0 & 0x0F
                if opcode == 8:
                    self._frame(8, payload[:2])
                    break
                if opcode == 9:
                    self._frame(10, payload)
                    continue
                if opcode in (1, 2):
                    message, kind = payload, ("text" if opcode == 1 else "binary")
                elif opcode == 0:
                    message += payload
                else:
                    continue
                if b0 & 0x80:
                    with self.changed:
                        self.messages.append((kind, message.decode() if kind == "text" else message))
                        self.changed.notify_all()
        except (EOFError, OSError):
            pass
        with self.changed:
            self.closed = True
            self.changed.notify_all()
        self.conn.close()


class ToolServer:
    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.connections = []
        self.changed = threading.Condition()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        self.listener.settimeout(120)
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            conn.settimeout(120)
            try:
                request = b""
                while b"\r\n\r\n" not in request:
                    chunk = conn.recv(4096)
                    if not chunk:
                        raise EOFError
                    request += chunk
            except (EOFError, OSError):
                conn.close()
                continue
            lines = request.split(b"\r\n\r\n")[0].decode().split("\r\n")
            fields = {k.strip().lower(): v.strip() for k, v in (l.split(":", 1) for l in lines[1:] if ":" in l)}
            accept = base64.b64encode(hashlib.sha1(
                (fields.get("sec-websocket-key", "") + GUID).encode()).digest()).decode()
            conn.sendall(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: " + accept + "\r\n\r\n").encode())
            c = Connection(conn, lines[0], fields)
            with self.changed:
                self.connections.append(c)
                self.changed.notify_all()
            threading.Thread(target=c.read, daemon=True).start()

    def connection(self, target, timeout=60):
        """The first connection upgraded on `target`, waited for (bounded)."""
        end = time.monotonic() + timeout
        with self.changed:
            while True:
                for c in self.connections:
                    if c.target == target:
                        return c
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def close(self):
        self.listener.close()
