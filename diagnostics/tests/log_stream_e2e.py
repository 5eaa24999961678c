#!/usr/bin/env python3
"""The game streams its log to a websocket tool on 127.0.0.1 (port 0).

A small RFC 6455 server (wstool.py) accepts the game's upgrade on "/log",
checks the bearer token, and reads the messages: the authentication
dictionary first, then one object a line. The token is given in the
environment only and must appear in no output. A second run with
ws://0.0.0.0:<port> must not connect and must log the refusal.

usage: log_stream_e2e.py GAME SCRIPT PREFS WORKDIR
"""
import glob, json, os, shutil, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wstool import ToolServer  # noqa: E402

GAME, SCRIPT, PREFS, WORK = sys.argv[1:5]
TOKEN = "e2e-token-0123456789abcdef012345"  # 32 characters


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
    server = ToolServer()
    port = server.port

    log = run(f"ws://127.0.0.1:{port}", "loopback")
    stream = server.connection("/log", timeout=1)
    if stream is None or len([c for c in server.connections if c.target == "/log"]) != 1:
        sys.exit(f"loopback: expected one upgrade on /log, got {[c.request_line for c in server.connections]}")
    fields = stream.fields
    if fields.get("authorization") != "Bearer " + TOKEN or "user-agent" in fields:
        sys.exit(f"loopback: wrong upgrade fields {sorted(fields)}")
    messages = [m for kind, m in stream.wait_for(2, timeout=5) if kind == "text"]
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

    before = len(server.connections)
    log = run(f"ws://0.0.0.0:{port}", "refused")
    if len(server.connections) != before:
        sys.exit("refused: the game connected to 0.0.0.0")
    if "Remote debugging refused: debug.remote.url is not ws:// on loopback" not in log:
        sys.exit("refused: the refusal is not in the session log")
    server.close()
    print(f"log stream: {len(lines)} lines streamed after the dictionary; 0.0.0.0 refused")


main()
