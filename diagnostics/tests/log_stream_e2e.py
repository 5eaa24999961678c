#!/usr/bin/env python3
"""The game streams its log to a websocket tool on 127.0.0.1 (port 0).

A small RFC 6455 server written here accepts the game's upgrade on "/log",
checks the bearer token, and reads the messages: the authentication
dictionary first, then one object a line. The token is given in the
environment only and must appear in no output. A second run with
ws://0.0.0.0:<port> must not connect and must log the refusal.

usage: log_stream_e2e.py GAME SCRIPT PREFS WORKDIR
"""
import base64, glob, hashlib, json, os, shutil, socket, struct, subprocess, sys, threading

GAME, SCRIPT, PREFS, WORK = sys.argv[1:5]
TOKEN = "e2e-token-0123456789abcdef012345"  # 32 characters


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def serve(listener, seen):
    listener.settimeout(60)
    while True:
        try:
            conn, _ = listener.accept()
        except OSError:
            return
        conn.settimeout(60)
        request = b""
        while b"\r\n\r\n" not in request:
            request += conn.recv(4096)
        head = request.split(b"\r\n\r\n")[0].decode()
        lines = head.split("\r\n")
        fields = {k.strip().lower(): v.strip() for k, v in (l.split(":", 1) for l in lines[1:])}
        seen.setdefault("upgrades", []).append((lines[0], fields))
        accept = base64.b64encode(hashlib.sha1(
            (fields["sec-websocket-key"] + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
        conn.sendall(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: " + accept + "\r\n\r\n").encode())
        try:
            while True:
                b0, b1 = read_exact(conn, 2)
                n = b1 & 0x7F
                if n == 126:
                    n = struct.unpack(">H", read_exact(conn, 2))[0]
                elif n == 127:
                    n = struct.unpack(">Q", read_exact(conn, 8))[0]
                mask = read_exact(conn, 4) if b1 & 0x80 else b"\0\0\0\0"
                payload = bytes(c ^ mask[i % 4] for i, c in enumerate(read_exact(conn, n)))
                opcode = b0 & 0x0F
                if opcode == 8:
                    conn.sendall(b"\x88\x02" + payload[:2])
                    break
                if opcode == 9:
                    conn.sendall(bytes([0x8A, len(payload)]) + payload)
                elif opcode == 1:
                    seen.setdefault("messages", []).append(payload.decode())
        except (EOFError, OSError):
            pass
        conn.close()


def run(url, name):
    work = os.path.join(WORK, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(PREFS, os.path.join(work, "preferences.json"))
    env = dict(os.environ, LANDORA_SETTING_debug__remote__token=TOKEN)
    result = subprocess.run([GAME, "--headless", "--data-dir", work, "--set", "debug.tools=true",
                             "--set", "debug.remote.url=" + url, "--set", "network.reachability=none",
                             "--script", SCRIPT], env=env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"{name}: the game failed ({result.returncode}):\n{result.stderr[-2000:]}")
    for text in (result.stdout, result.stderr):
        if TOKEN in text:
            sys.exit(f"{name}: the token appeared in the output")
    logs = glob.glob(os.path.join(work, "sessions", "*", "Log_*.txt"))
    if len(logs) != 1:
        sys.exit(f"{name}: expected one session log, found {logs}")
    for path in glob.glob(os.path.join(work, "**", "*"), recursive=True):
        if os.path.isfile(path) and TOKEN.encode() in open(path, "rb").read():
            sys.exit(f"{name}: the token appeared in {path}")
    return open(logs[0], encoding="utf-8", errors="replace").read()


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    port = listener.getsockname()[1]
    seen = {}
    thread = threading.Thread(target=serve, args=(listener, seen), daemon=True)
    thread.start()

    log = run(f"ws://127.0.0.1:{port}", "loopback")
    upgrades = seen.get("upgrades", [])
    if len(upgrades) != 1 or not upgrades[0][0].startswith("GET /log "):
        sys.exit(f"loopback: expected one upgrade on /log, got {upgrades}")
    fields = upgrades[0][1]
    if fields.get("authorization") != "Bearer " + TOKEN or "user-agent" in fields:
        sys.exit(f"loopback: wrong upgrade fields {sorted(fields)}")
    messages = seen.get("messages", [])
    if not messages:
        sys.exit("loopback: nothing streamed")
    first = json.loads(messages[0])
    if list(first) != ["app", "session_id", "log_socket_id"] or first["app"] != "Landora Sudoku":
        sys.exit(f"loopback: the first message is not the dictionary: {messages[0]}")
    if first["session_id"] not in log and first["session_id"] not in str(glob.glob(os.path.join(WORK, "loopback", "sessions", "*"))):
        sys.exit("loopback: the dictionary's session id is not this session's")
    lines = [json.loads(m) for m in messages[1:]]
    if not lines or any(list(l) != ["Log", "Trace", "Type"] for l in lines):
        sys.exit(f"loopback: the lines are not {{Log, Trace, Type}}: {messages[1:4]}")

    before = len(seen.get("upgrades", []))
    log = run(f"ws://0.0.0.0:{port}", "refused")
    if len(seen.get("upgrades", [])) != before:
        sys.exit("refused: the game connected to 0.0.0.0")
    if "Remote debugging refused: debug.remote.url is not ws:// on loopback" not in log:
        sys.exit("refused: the refusal is not in the session log")
    listener.close()
    print(f"log stream: {len(lines)} lines streamed after the dictionary; 0.0.0.0 refused")


main()
