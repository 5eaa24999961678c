#!/usr/bin/env python3
"""A developer's tool on 127.0.0.1 (port 0) drives the real game.

The game dials the tool twice: "/log" (the log stream) and "/" (the
commands). The tool checks both upgrades carry the token (given in the
environment only), reads the announcement, sends malformed requests (one
error each), fetches the session's log from the data folder, is refused
paths outside it (a climbing path, an absolute one, a link pointing out),
and calls the game's remote commands: dice rolls -3 (a warning, streamed),
"x" (an error), 5, then the joke box, which the game's script waits for.
The token must appear in no file, message or output. A second run with
ws://0.0.0.0:<port> must not connect and must log the refusal.

usage: remote_e2e.py GAME SCRIPT REFUSED_SCRIPT PREFS WORKDIR
"""
import glob, json, os, shutil, subprocess, sys, threading, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wstool import ToolServer  # noqa: E402

GAME, SCRIPT, REFUSED_SCRIPT, PREFS, WORK = sys.argv[1:6]
SECRET = "outside-the-data-folder-42"
TOKEN = "e2e-remote-0123456789abcdef0123"  # 32 characters
problems = []


def check(condition, what):
    if not condition:
        problems.append(what)
    return condition


class Exchange:
    """Requests on the command connection, each answered in order."""

    def __init__(self, connection):
        self.c = connection
        self.seen = 1  # the announcement

    def ask(self, message, answers=1, timeout=30):
        self.c.send_text(message if isinstance(message, str) else json.dumps(message))
        got = self.c.wait_for(self.seen + answers, timeout)[self.seen:self.seen + answers]
        self.seen += len(got)
        return got

    def one(self, message):
        got = self.ask(message)
        return got[0] if got else (None, None)

    def error(self, message, request, what):
        kind, text = self.one(message)
        if check(kind == "text", f"{what}: no text answer ({kind})"):
            reply = json.loads(text)
            check(reply.get("command") == "error" and reply.get("request") == request,
                  f"{what}: expected an error for {request!r}, got {text[:200]}")
            return reply
        return {}


def call(name, parameters):
    return {"command": "execute_function", "functionName": name, "parameters": parameters}


def stream_lines(stream, fragment, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = [json.loads(m) for k, m in stream.wait_for(10**9, timeout=0.2)[1:] if k == "text" and fragment in m]
        if found:
            return found
    return []


def drive(server, outside):
    log = server.connection("/log")
    commands = server.connection("/")
    if not check(log and commands, "the game did not dial both /log and /"):
        return
    for c in (log, commands):
        check(c.fields.get("authorization") == "Bearer " + TOKEN and "user-agent" not in c.fields,
              f"{c.target}: wrong upgrade fields {sorted(c.fields)}")
    dictionary = json.loads(log.wait_for(1)[0][1])
    kind, text = commands.wait_for(1)[0]
    announcement = json.loads(text)
    check(list(announcement) == ["remote_command_listener", "log_socket_id", "dravik_client_socket_id", "commands",
                                 "file_transfer_supported"], f"announcement members: {list(announcement)}")
    check(announcement["log_socket_id"] == dictionary["log_socket_id"], "the two sockets' ids differ")
    check(announcement["dravik_client_socket_id"] == "tool-e2e", "the tool's client id is not announced")
    signatures = {s["functionName"]: s["parameters"] for s in json.loads(announcement["commands"])}
    check(signatures.get("GiveDiceRoll") == [{"fieldName": "numDiceRolls", "type": "int"}],
          f"GiveDiceRoll's signature: {signatures.get('GiveDiceRoll')}")
    check("BugFixer" in signatures and "TakeScreenshot" in signatures, f"commands: {sorted(signatures)}")

    x = Exchange(commands)
    # Malformed requests: one error each.
    x.error("not json", "", "not json")
    x.error('{"command": 5}', "", "a number as command")
    x.error('{"command": "dance"}', "dance", "an unknown command")
    x.error(call("GiveDiceRoll", [3]), "execute_function", "a number as parameter")
    x.error('{"command":"request_file","relative_path":"' + "[" * 40 + '"}', "request_file", "a missing file")
    x.error("[" * 40 + "]" * 40, "", "deep nesting")

    # The session's log, found through the listings.
    kind, text = x.one({"command": "request_directory_listing"})
    top = json.loads(text) if kind == "text" else {}
    check("sessions" in top.get("subdirectories", []) and top.get("path") is None, f"top listing: {text}")
    kind, text = x.one({"command": "request_directory_listing", "relative_path": "sessions"})
    sessions = json.loads(text).get("subdirectories", []) if kind == "text" else []
    if check(len(sessions) == 1, f"sessions: {sessions}"):
        kind, text = x.one({"command": "request_directory_listing", "relative_path": "sessions/" + sessions[0]})
        names = [f for f in json.loads(text).get("files", []) if f.startswith("Log_")] if kind == "text" else []
        if check(len(names) == 1, f"session files: {text}"):
            kind, data = x.one({"command": "request_file", "relative_path": "sessions/" + sessions[0] + "/" + names[0]})
            check(kind == "binary" and b"Session ID is" in data, "the session log's bytes")
    # Outside the data folder: errors, no bytes.
    for path in ("../x", "/etc/passwd", "out/secret.txt"):
        x.error({"command": "request_file", "relative_path": path}, "request_file", path)
    x.error({"command": "request_directory_listing", "relative_path": "out"}, "request_directory_listing", "out")
    x.error({"command": "create_directory", "relative_path": "out/new"}, "create_directory", "out/new")
    check(os.listdir(outside) == ["secret.txt"], f"the folder outside changed: {os.listdir(outside)}")
    kind, text = x.one({"command": "create_directory", "relative_path": "tool/made"})
    made = json.loads(text) if kind == "text" else {}
    check(made.get("path") == "tool/" and made.get("subdirectories") == ["made"], f"create_directory: {text}")

    # The script taps the settings button once it has seen no dice on home;
    # the tap reaches the tool through the log stream.
    check(stream_lines(log, "SettingsBtn", timeout=90), "the settings tap was not streamed")
    kind, text = x.one(call("GiveDiceRoll", ["-3"]))
    check(kind == "text" and json.loads(text).get("command") == "function_executed", f"-3: {text}")
    warnings = stream_lines(log, "Invalid number of rolls")
    check(warnings and warnings[0]["Type"] == "Warning", f"the dice warning streamed: {warnings}")
    x.error(call("GiveDiceRoll", ["x"]), "execute_function", "x rolls")
    for name, parameters in (("GiveDiceRoll", ["5"]), ("BugFixer", [])):
        kind, text = x.one(call(name, parameters))
        check(kind == "text" and json.loads(text) == {"command": "function_executed", "functionName": name},
              f"{name}: {text}")


def run(url, name, server, outside, script):
    work = os.path.join(WORK, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(PREFS, os.path.join(work, "preferences.json"))
    os.symlink(outside, os.path.join(work, "out"))
    env = dict(os.environ, LANDORA_SETTING_debug__remote__token=TOKEN)
    tool = None
    if server:
        tool = threading.Thread(target=drive, args=(server, outside), daemon=True)
        tool.start()
    result = subprocess.run([GAME, "--headless", "--data-dir", work, "--set", "debug.tools=true",
                             "--set", "debug.remote.url=" + url, "--set", "debug.remote.clientId=tool-e2e",
                             "--set", "network.reachability=none", "--script", script],
                            env=env, capture_output=True, text=True, timeout=240)
    if tool:
        tool.join(30)
        check(not tool.is_alive(), "the tool did not finish")
    if result.returncode != 0:
        problems.append(f"{name}: the game failed ({result.returncode}):\n{result.stdout[-1500:]}\n{result.stderr[-2500:]}")
    for text in (result.stdout, result.stderr):
        check(TOKEN not in text, f"{name}: the token appeared in the output")
    for path in glob.glob(os.path.join(work, "**", "*"), recursive=True):
        if os.path.isfile(path) and not os.path.islink(path):
            check(TOKEN.encode() not in open(path, "rb").read(), f"{name}: the token appeared in {path}")
    logs = glob.glob(os.path.join(work, "sessions", "*", "Log_*.txt"))
    return open(logs[0], encoding="utf-8", errors="replace").read() if len(logs) == 1 else ""


def main():
    outside = os.path.join(WORK, "outside")
    shutil.rmtree(outside, ignore_errors=True)
    os.makedirs(outside)
    with open(os.path.join(outside, "secret.txt"), "w") as f:
        f.write(SECRET)
    server = ToolServer()
    run(f"ws://127.0.0.1:{server.port}", "loopback", server, outside, SCRIPT)
    for c in server.connections:
        for kind, m in c.messages:
            text = m if kind == "text" else m.decode("utf-8", "replace")
            check(TOKEN not in text, f"the token appeared in a message on {c.target}")
            check(SECRET not in text, f"the file outside the data folder was sent on {c.target}")

    before = len(server.connections)
    log = run(f"ws://0.0.0.0:{server.port}", "refused", None, outside, REFUSED_SCRIPT)
    check(len(server.connections) == before, "refused: the game connected to 0.0.0.0")
    check("Remote debugging refused: debug.remote.url is not ws:// on loopback" in log,
          "refused: the refusal is not in the session log")
    server.close()
    if problems:
        sys.exit("\n".join(problems))
    print("remote commands: announcement, errors, files, calls and the refused address as expected")


main()
