"""autocutctl serve's HTTP API against autocut-sim printers on loopback.

    serve_api_test.py AUTOCUTCTL AUTOCUT_SIM [WINE]

Three virtual printers (the third behind a relay that slows its replies, so
that an apply lasts long enough to be caught in the middle) and one dead
address, named in a ports file. With WINE, AUTOCUTCTL is the Windows
program and runs under it; the printers stay native.
"""

import http.client
import json
import os
import queue
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

CTL = SIM = WINE = None
BODY_LIMIT = 65536
WRITES = ("autocut-sim: set ", "autocut-sim: clear ", "autocut-sim: enter setting mode")


def wait_for(what, check, seconds=30.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


class Sim:
    """One autocut-sim on loopback, its log (-v) kept."""

    def __init__(self, work, name):
        self.log_path = os.path.join(work, name + ".log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen([SIM, "--listen", "127.0.0.1:0", "-v"], stdout=subprocess.PIPE,
                                        stderr=self.log, text=True)
        line = self.process.stdout.readline()
        assert line.startswith("listening on "), line
        self.port = int(line.rsplit(":", 1)[1])

    def writes(self):
        with open(self.log_path) as log:
            return [line for line in log if line.startswith(WRITES)]

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()
        self.log.close()


class SlowRelay(threading.Thread):
    """Passes a printer's bytes on, each reply after a pause."""

    def __init__(self, target_port, pause=0.04):
        super().__init__(daemon=True)
        self.target_port = target_port
        self.pause = pause
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]

    def run(self):
        while True:
            try:
                host, _ = self.listener.accept()
            except OSError:
                return
            printer = socket.create_connection(("127.0.0.1", self.target_port))
            threading.Thread(target=self.pump, args=(host, printer, 0), daemon=True).start()
            threading.Thread(target=self.pump, args=(printer, host, self.pause), daemon=True).start()

    @staticmethod
    def pump(source, sink, pause):
        try:
            while True:
                data = source.recv(4096)
                if not data:
                    break
                time.sleep(pause)
                sink.sendall(data)
        except OSError:
            pass
        for s in (source, sink):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        source.close()


def dead_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Server:
    """autocutctl serve on the ports file, port 0."""

    def __init__(self, ports_file, environment=None):
        command = [CTL, "--ports-file", ports_file, "--timeout", "1s", "serve", "--listen", "127.0.0.1:0"]
        if WINE:
            command = [WINE] + command
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        env=dict(os.environ, **(environment or {})))
        self.stderr = queue.Queue()
        threading.Thread(target=self.drain, daemon=True).start()
        line = self.process.stdout.readline().strip()
        assert line.startswith("autocutctl: serving 4 printers at http://127.0.0.1:"), line
        self.url = line.split(" at ", 1)[1]
        self.token = self.url.split("?token=", 1)[1]
        self.port = int(self.url.split("http://127.0.0.1:", 1)[1].split("/", 1)[0])

    def drain(self):
        for line in self.process.stderr:
            self.stderr.put(line)

    def stderr_text(self):
        lines = []
        while not self.stderr.empty():
            lines.append(self.stderr.get())
        return "".join(lines)

    def interrupt(self):
        self.process.send_signal(signal.SIGINT)
        return self.process.wait(timeout=60)

    def assert_running(self, test):
        """A server that ended on its own fails the test with what it said."""
        code = self.process.poll()
        if code is not None:
            test.fail("autocutctl serve ended (exit %s) saying:\n%s" % (code, self.stderr_text()))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=60)
        self.process.stdout.close()


class Answer:
    def __init__(self, response):
        self.status = response.status
        self.headers = {k.lower(): v for k, v in response.getheaders()}
        self.body = response.read()

    def json(self):
        return json.loads(self.body)


def call(server, method, path, body=None, headers=None, host=None, auth=True, content_type="application/json"):
    """One request on a connection of its own; the Host is the server's unless given."""
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=60)
    connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
    connection.putheader("Host", host if host is not None else "127.0.0.1:%d" % server.port)
    if auth:
        connection.putheader("Authorization", "Bearer " + server.token)
    data = body.encode() if isinstance(body, str) else body
    if data is not None:
        connection.putheader("Content-Type", content_type)
        connection.putheader("Content-Length", str(len(data)))
    for name, value in (headers or {}).items():
        connection.putheader(name, value)
    connection.endheaders(data)
    answer = Answer(connection.getresponse())
    connection.close()
    return answer


def wait_ready(server):
    def read():
        listing = call(server, "GET", "/api/v1/printers").json()
        return all(p["state"] != "reading" for p in listing["printers"]) and listing
    return wait_for("the first read", read)


class ServeApiTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.sims = {name: Sim(cls.work.name, name) for name in ("kitchen", "till", "slow")}
        cls.relay = SlowRelay(cls.sims["slow"].port)
        cls.relay.start()
        cls.ports = os.path.join(cls.work.name, "printers.txt")
        with open(cls.ports, "w") as f:
            f.write("kitchen tcp://127.0.0.1:%d\n" % cls.sims["kitchen"].port)
            f.write("till tcp://127.0.0.1:%d\n" % cls.sims["till"].port)
            f.write("slow tcp://127.0.0.1:%d\n" % cls.relay.port)
            f.write("dead tcp://127.0.0.1:%d\n" % dead_port())
        cls.server = Server(cls.ports)
        wait_ready(cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.relay.listener.close()
        for sim in cls.sims.values():
            sim.stop()
        cls.work.cleanup()

    def tearDown(self):
        self.server.assert_running(self)

    @classmethod
    def call(cls, *args, **kwargs):
        return call(cls.server, *args, **kwargs)

    def apply(self, printer, document, query=""):
        return self.call("POST", "/api/v1/printers/%s/apply%s" % (printer, query), json.dumps(document))

    def configuration(self, printer):
        answer = self.call("GET", "/api/v1/printers/" + printer)
        self.assertEqual(answer.status, 200)
        return answer.json()["configuration"]

    def assert_error(self, answer, status, message_part, field=None):
        self.assertEqual(answer.status, status, answer.body)
        error = answer.json()["error"]
        self.assertIn(message_part, error["message"])
        self.assertEqual(error["field"], field)

    # --- access ---

    def test_access_checks(self):
        port = self.server.port
        token = self.server.token
        cases = [
            # (what, kwargs, status, part of the message)
            ("no token", dict(auth=False), 401, "needs the access token"),
            ("a wrong bearer", dict(auth=False, headers={"Authorization": "Bearer " + "0" * 64}), 401,
             "not this server's"),
            ("another scheme", dict(auth=False, headers={"Authorization": "Basic " + token}), 401,
             "not this server's"),
            ("a wrong cookie", dict(auth=False, headers={"Cookie": "autocut-token-%d=%s" % (port, "1" * 64)}), 401,
             "not this server's"),
            ("the cookie of another port",
             dict(auth=False, headers={"Cookie": "autocut-token-%d=%s" % (port + 1, token)}), 401,
             "needs the access token"),
            ("a foreign Host", dict(host="evil.example:%d" % port), 403, "is not this server's address"),
            ("a loopback Host on another port", dict(host="127.0.0.1:%d" % (port + 1)), 403,
             "is not this server's address"),
            ("a Host without its port", dict(host="localhost"), 403, "is not this server's address"),
            ("no Host", dict(host=""), 403, "is not this server's address"),
        ]
        for what, kwargs, status, part in cases:
            with self.subTest(what):
                self.assert_error(self.call("GET", "/api/v1/printers", **kwargs), status, part)
        for host in ("localhost:%d" % port, "127.0.0.1:%d" % port, "LOCALHOST:%d" % port, "[::1]:%d" % port):
            with self.subTest(host=host):
                self.assertEqual(self.call("GET", "/api/v1/printers", host=host).status, 200)
        cookie = {"Cookie": "other=1; autocut-token-%d=%s" % (port, token)}
        self.assertEqual(self.call("GET", "/api/v1/printers", auth=False, headers=cookie).status, 200)

    def test_the_token_in_the_url_becomes_a_cookie(self):
        answer = self.call("GET", "/?token=" + self.server.token, auth=False)
        self.assertEqual(answer.status, 303)
        self.assertEqual(answer.headers["location"], "/")
        self.assertEqual(answer.headers["set-cookie"],
                         "autocut-token-%d=%s; Path=/; HttpOnly; SameSite=Strict" % (self.server.port,
                                                                                    self.server.token))
        kept = self.call("GET", "/api/v1/printers?token=%s&read=false" % self.server.token, auth=False)
        self.assertEqual((kept.status, kept.headers["location"]), (303, "/api/v1/printers?read=false"))
        self.assert_error(self.call("GET", "/?token=" + "f" * 64, auth=False), 401, "not this server's")

    def test_a_foreign_origin_changes_nothing(self):
        before = self.sims["till"].writes()
        document = json.dumps({"schema": 1, "cutSetting": 77})
        for origin in ("http://evil.example", "null", "https://127.0.0.1:%d" % self.server.port,
                       "http://127.0.0.1:%d" % (self.server.port + 1)):
            with self.subTest(origin=origin):
                answer = self.call("POST", "/api/v1/printers/till/apply", document, headers={"Origin": origin})
                self.assert_error(answer, 403, "may not change anything here")
        self.assertEqual(self.sims["till"].writes(), before)
        own = self.call("POST", "/api/v1/printers/till/diff", document,
                        headers={"Origin": "http://localhost:%d" % self.server.port})
        self.assertEqual(own.status, 200)

    def test_every_answer_carries_the_policy_and_no_cors(self):
        for method, path, kwargs in (("GET", "/", {}), ("GET", "/api/v1/printers", {}),
                                     ("GET", "/api/v1/printers", dict(auth=False)),
                                     ("OPTIONS", "/api/v1/printers", dict(headers={"Origin": "http://evil.example"}))):
            with self.subTest(method=method, path=path, **{k: str(v) for k, v in kwargs.items()}):
                answer = self.call(method, path, **kwargs)
                self.assertIn("frame-ancestors 'none'", answer.headers["content-security-policy"])
                self.assertTrue(answer.headers["content-security-policy"].startswith("default-src 'self'"))
                self.assertEqual(answer.headers["x-content-type-options"], "nosniff")
                self.assertFalse([h for h in answer.headers if h.startswith("access-control-")])
        self.assertEqual(self.call("OPTIONS", "/api/v1/printers").status, 405)

    def test_body_limit_and_type(self):
        document = json.dumps({"schema": 1, "cutSetting": 5})
        at_limit = document + " " * (BODY_LIMIT - len(document))
        self.assertEqual(self.call("POST", "/api/v1/validate", at_limit).status, 200)
        self.assert_error(self.call("POST", "/api/v1/validate", at_limit + " "), 413, "longer than 65536 bytes")
        self.assert_error(self.call("POST", "/api/v1/validate", "x" * (4 * BODY_LIMIT)), 413, "longer than")
        # Sent in chunks, with no length told: found too long while reading.
        chunked = socket.create_connection(("127.0.0.1", self.server.port))
        chunk = b"%x\r\n%s\r\n" % (BODY_LIMIT // 2, b" " * (BODY_LIMIT // 2))
        chunked.sendall(("POST /api/v1/validate HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nAuthorization: Bearer %s\r\n"
                         "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                         % (self.server.port, self.server.token)).encode() + chunk * 3 + b"0\r\n\r\n")
        answer = http.client.HTTPResponse(chunked)
        answer.begin()
        self.assertEqual(answer.status, 413)
        self.assertIn(b"longer than 65536 bytes", answer.read())
        chunked.close()
        self.assert_error(self.call("POST", "/api/v1/validate", document, content_type="text/plain"), 415,
                          "application/json")
        self.assertEqual(self.call("POST", "/api/v1/validate", document,
                                   content_type="application/json; charset=utf-8").status, 200)

    # --- the printers ---

    def test_the_list_names_states_and_reasons(self):
        listing = self.call("GET", "/api/v1/printers?read=true").json()
        printers = {p["id"]: p for p in listing["printers"]}
        self.assertEqual(list(printers), ["kitchen", "till", "slow", "dead"])
        for name in ("kitchen", "till", "slow"):
            self.assertEqual(printers[name]["state"], "ready")
            self.assertEqual(printers[name]["printer"]["result"], "RESULT_OK")
            self.assertIn("configuration", printers[name]["printer"])
        dead = printers["dead"]
        self.assertEqual(dead["state"], "failed")
        self.assertTrue(dead["reason"].startswith("dead (%s): failed: " % dead["port"]), dead["reason"])
        self.assertNotEqual(dead["printer"]["result"], "RESULT_OK")
        self.assertIn("detail", dead["printer"])

    def test_unknown_printers_paths_and_parameters(self):
        cases = [
            ("GET", "/api/v1/printers/nobody", 404, 'no printer "nobody": the printers are kitchen, till, slow, dead'),
            ("GET", "/api/v1/nothing", 404, "no such path"),
            ("GET", "/api/v2/printers", 404, "under /api/v1/"),
            ("GET", "/api/v1/printers?refresh=true", 400, "unknown query parameter"),
            ("GET", "/api/v1/printers?read=yes", 400, "read must be true or false"),
            ("GET", "/api/v1/printers/kitchen/apply?dryRun=true&x=1", 400, "unknown query parameter"),
            ("DELETE", "/api/v1/printers/kitchen", 405, "DELETE is not taken here"),
            ("GET", "/api/v1/printers/kitchen/diff", 405, "GET is not taken here"),
            ("GET", "/api/v1/printers/k%zzitchen", 400, "not well encoded"),
            ("GET", "/no-such-file.js", 404, "no such file"),
        ]
        for method, path, status, part in cases:
            with self.subTest(method=method, path=path):
                self.assert_error(self.call(method, path), status, part)

    def test_the_page_is_served_from_the_program(self):
        for path in ("/", "/index.html"):
            answer = self.call("GET", path)
            self.assertEqual((answer.status, answer.headers["content-type"]), (200, "text/html; charset=utf-8"))
            self.assertIn(b"<html", answer.body)
        head = self.call("HEAD", "/")
        self.assertEqual((head.status, head.body), (200, b""))
        self.assertEqual(head.headers["content-length"], self.call("GET", "/").headers["content-length"])

    # --- documents ---

    def test_a_bad_document_sends_nothing(self):
        before = {name: sim.writes() for name, sim in self.sims.items()}
        cases = [
            ({"schema": 1, "top": {"alignment": 3}}, "top.alignment", "must be an integer from 0 to 2, not 3"),
            ({"schema": 1, "bottom": {"keyCode1": 65, "keyCode2": 66, "lineCount": 4}}, "bottom.lineCount",
             "must be 0, not 4: the printer does not keep a bottom line count"),
            ({"schema": 1, "extended41": 1}, "extended41", "must be true or false, not 1"),
            ({"schema": 2}, "schema", "must be 1, not 2: no other schema is known"),
            ({"schema": 1, "cutsetting": 3}, "cutsetting", "unknown field (known here: schema, cutSetting"),
        ]
        for document, field, reason in cases:
            for path in ("/api/v1/printers/kitchen/diff", "/api/v1/printers/kitchen/apply",
                         "/api/v1/printers/kitchen/apply?dryRun=true", "/api/v1/validate",
                         "/api/v1/fleet/diff", "/api/v1/fleet/apply"):
                with self.subTest(field=field, path=path):
                    answer = self.call("POST", path, json.dumps(document))
                    self.assertEqual(answer.status, 400, answer.body)
                    error = answer.json()["error"]
                    self.assertEqual(error, {"message": "document: %s: %s" % (field, error["reason"]),
                                             "field": field, "reason": error["reason"]})
                    self.assertTrue(error["reason"].startswith(reason), error["reason"])
        answer = self.call("POST", "/api/v1/printers/kitchen/apply", '{"schema": 1,')
        self.assert_error(answer, 400, "document: not JSON: ", None)
        self.assertEqual({name: sim.writes() for name, sim in self.sims.items()}, before)

    def test_a_document_the_printer_cannot_take(self):
        self.assertEqual(self.apply("till", {"schema": 1, "top": None}).status, 200)
        before = self.sims["till"].writes()
        answer = self.apply("till", {"schema": 1, "top": {"alignment": 2}})
        self.assert_error(answer, 422, "top: the printer has no top logo: give keyCode1 and keyCode2", "top")
        self.assertEqual(answer.json()["printer"]["result"], "NOT_APPLICABLE")
        self.assertEqual(self.sims["till"].writes(), before)

    def test_diff_then_apply_then_read_back(self):
        start = {"schema": 1, "cutSetting": 1, "top": None, "bottom": None}
        self.assertEqual(self.apply("kitchen", start).status, 200)
        desired = {"schema": 1, "cutSetting": 258, "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1,
                                                           "lineCount": 2}}
        diff = self.call("POST", "/api/v1/printers/kitchen/diff", json.dumps(desired))
        self.assertEqual(diff.status, 200)
        d = diff.json()
        self.assertEqual((d["id"], d["name"], d["result"], d["differs"]), ("kitchen", "kitchen", "RESULT_OK", True))
        self.assertEqual(d["changes"], [
            {"field": "cutSetting", "current": 1, "desired": 258},
            {"field": "top", "current": None, "desired": desired["top"]}])
        self.assertTrue(d["plan"])

        planned = self.apply("kitchen", desired, "?dryRun=true").json()
        self.assertEqual((planned["outcome"], planned["plan"]), ("planned", d["plan"]))
        self.assertEqual(self.configuration("kitchen")["cutSetting"], 1)

        applied = self.apply("kitchen", desired)
        self.assertEqual(applied.status, 200)
        a = applied.json()
        self.assertEqual((a["outcome"], a["result"], a["unmet"], a["atRisk"]), ("changed", "RESULT_OK", [], []))
        self.assertEqual(a["changes"], [{"field": "cutSetting", "from": 1, "to": 258},
                                        {"field": "top", "from": None, "to": desired["top"]}])
        self.assertEqual(self.configuration("kitchen"), a["configuration"])
        self.assertEqual(self.configuration("kitchen")["top"], desired["top"])

        again = self.apply("kitchen", desired).json()
        self.assertEqual((again["outcome"], again["changes"]), ("unchanged", []))
        last = self.call("GET", "/api/v1/printers/kitchen/apply").json()
        self.assertEqual(last, {"id": "kitchen", "writing": False, "percent": None, "last": again})

        backup = self.call("GET", "/api/v1/printers/kitchen/document")
        self.assertEqual(backup.headers["content-disposition"], 'attachment; filename="kitchen.json"')
        self.assertEqual(json.loads(backup.body), a["configuration"])

    def test_a_dead_printer(self):
        answer = self.apply("dead", {"schema": 1, "cutSetting": 3})
        self.assertEqual(answer.status, 200)
        outcome = answer.json()
        self.assertEqual(outcome["outcome"], "failed")
        self.assertNotEqual(outcome["result"], "RESULT_OK")
        self.assertEqual(outcome["unmet"], ["cutSetting"])
        read = self.call("GET", "/api/v1/printers/dead").json()
        self.assertNotEqual(read["result"], "RESULT_OK")
        self.assert_error(self.call("GET", "/api/v1/printers/dead/document"), 502, "dead (")

    # --- writes under way ---

    def start_slow_apply(self, document):
        result = {}

        def run():
            result["answer"] = self.apply("slow", document)
        thread = threading.Thread(target=run)
        thread.start()
        wait_for("the slow apply to begin",
                 lambda: self.call("GET", "/api/v1/printers/slow/apply").json()["writing"])
        return thread, result

    def test_one_write_per_printer(self):
        self.assertEqual(self.apply("slow", {"schema": 1, "cutSetting": 10, "top": None}).status, 200)
        thread, result = self.start_slow_apply({"schema": 1, "cutSetting": 11,
                                                "top": {"keyCode1": 1, "keyCode2": 2}})
        second = self.apply("slow", {"schema": 1, "cutSetting": 12})
        self.assert_error(second, 409, "slow (tcp://127.0.0.1:%d): it is being written" % self.relay.port)
        fleet = self.call("POST", "/api/v1/fleet/apply?printer=till&printer=slow",
                          json.dumps({"schema": 1, "cutSetting": 12}))
        self.assert_error(fleet, 409, "nothing was sent to any printer")
        self.assertFalse(self.call("GET", "/api/v1/printers/till/apply").json()["writing"])
        dry = self.apply("slow", {"schema": 1, "cutSetting": 12}, "?dryRun=true")
        self.assertEqual(dry.status, 200)
        thread.join()
        self.assertEqual(result["answer"].json()["outcome"], "changed")
        self.assertEqual(self.configuration("slow")["cutSetting"], 11)

    def test_progress_as_events_rises_to_the_outcome(self):
        self.assertEqual(self.apply("slow", {"schema": 1, "cutSetting": 20, "top": None}).status, 200)
        stream = socket.create_connection(("127.0.0.1", self.server.port))
        stream.sendall(("GET /api/v1/printers/slow/apply/events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                        "Authorization: Bearer %s\r\n\r\n" % (self.server.port, self.server.token)).encode())
        events = []
        text = b""
        raw = b""

        def read_events(until):
            nonlocal text, raw
            end = time.monotonic() + 60
            while not any(name == until for name, _ in events) and time.monotonic() < end:
                ready, _, _ = select.select([stream], [], [], 1)
                if ready:
                    got = stream.recv(65536)
                    raw += got
                    text += got
                while b"\n\n" in text:
                    block, text = text.split(b"\n\n", 1)
                    lines = block.decode().split("\n")
                    names = [l[7:] for l in lines if l.startswith("event: ")]
                    data = "\n".join(l[6:] for l in lines if l.startswith("data: "))
                    if names:
                        events.append((names[0], json.loads(data)))

        read_events("state")
        self.assertTrue(raw.startswith(b"HTTP/1.1 200 OK\r\n"), raw)
        self.assertIn(b"\r\nContent-Type: text/event-stream\r\n", raw)
        self.assertEqual(events[0], ("state", {"id": "slow", "writing": False, "percent": None,
                                               "last": self.call("GET", "/api/v1/printers/slow/apply").json()["last"]}))
        answer = self.apply("slow", {"schema": 1, "cutSetting": 21, "top": {"keyCode1": 3, "keyCode2": 4}}).json()
        read_events("outcome")
        stream.close()
        percents = [data["percent"] for name, data in events if name == "progress"]
        self.assertGreaterEqual(len(percents), 3, events)
        self.assertEqual(percents, sorted(percents))
        self.assertEqual((percents[0], percents[-1]), (0, 100))
        self.assertEqual(events[-1], ("outcome", answer))

    def test_a_client_that_goes_away_does_not_stop_the_apply(self):
        self.assertEqual(self.apply("slow", {"schema": 1, "cutSetting": 30, "top": None}).status, 200)
        body = json.dumps({"schema": 1, "cutSetting": 31, "top": {"keyCode1": 5, "keyCode2": 6, "alignment": 2}})
        client = socket.create_connection(("127.0.0.1", self.server.port))
        client.sendall(("POST /api/v1/printers/slow/apply HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                        "Authorization: Bearer %s\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s"
                        % (self.server.port, self.server.token, len(body), body)).encode())
        wait_for("the apply to begin", lambda: self.call("GET", "/api/v1/printers/slow/apply").json()["writing"])
        client.close()
        state = wait_for("the apply to end",
                         lambda: (lambda s: not s["writing"] and s)(self.call("GET", "/api/v1/printers/slow/apply")
                                                                    .json()))
        self.assertEqual(state["last"]["outcome"], "changed")
        self.assertEqual(self.configuration("slow")["top"], {"keyCode1": 5, "keyCode2": 6, "alignment": 2,
                                                             "lineCount": 0})

    # --- the fleet ---

    def test_the_fleet_is_brought_in_line(self):
        reference = {"schema": 1, "cutSetting": 600, "top": None, "bottom": {"keyCode1": 9, "keyCode2": 8}}
        self.assertEqual(self.apply("kitchen", reference).status, 200)
        self.assertEqual(self.apply("till", {"schema": 1, "cutSetting": 7}).status, 200)
        self.assertEqual(self.apply("slow", reference).status, 200)

        diff = self.call("POST", "/api/v1/fleet/diff?reference=kitchen").json()
        self.assertEqual([(p["id"], p.get("differs")) for p in diff["printers"]],
                         [("kitchen", False), ("till", True), ("slow", False), ("dead", None)])
        self.assertEqual(diff["summary"], {"schema": 1, "summary": {"printers": 4, "same": 2, "differ": 1,
                                                                    "failed": 1, "interrupted": 0}})
        self.assertEqual(diff["reference"]["cutSetting"], 600)
        self.assertEqual([c["field"] for c in diff["printers"][1]["changes"]], ["cutSetting", "bottom"])

        applied = self.call("POST", "/api/v1/fleet/apply?printer=till", json.dumps(diff["reference"])).json()
        self.assertEqual([(p["id"], p["outcome"]) for p in applied["printers"]], [("till", "changed")])
        self.assertEqual(applied["summary"]["summary"],
                         {"printers": 1, "unchanged": 0, "changed": 1, "failed": 0, "interrupted": 0})
        self.assertEqual(self.call("GET", "/api/v1/printers/till/apply").json()["last"], applied["printers"][0])
        again = self.call("POST", "/api/v1/fleet/diff?printer=kitchen&printer=till&printer=slow",
                          json.dumps(reference)).json()
        self.assertEqual(again["summary"]["summary"]["same"], 3)
        self.assert_error(self.call("POST", "/api/v1/fleet/diff?reference=dead"), 502, "dead (")
        self.assert_error(self.call("POST", "/api/v1/fleet/diff?printer=till&printer=till", json.dumps(reference)),
                          400, "named twice")


class ServeLimitsTest(unittest.TestCase):
    """A client that keeps the server waiting is let go at the deadline
    (half a second here), and connections beyond their number get 503."""

    DEADLINE = 0.5
    CONNECTIONS = 3

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.sim = Sim(cls.work.name, "printer")
        ports = os.path.join(cls.work.name, "printers.txt")
        with open(ports, "w") as f:
            f.write("a tcp://127.0.0.1:%d\n" % cls.sim.port)
            for name in ("b", "c", "d"):
                f.write("%s tcp://127.0.0.1:%d\n" % (name, dead_port()))
        cls.server = Server(ports, {"AUTOCUT_SERVE_DEADLINE_MS": str(int(cls.DEADLINE * 1000)),
                                    "AUTOCUT_SERVE_CONNECTIONS": str(cls.CONNECTIONS)})
        wait_ready(cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.sim.stop()
        cls.work.cleanup()

    def tearDown(self):
        self.server.assert_running(self)

    def connect(self):
        s = socket.create_connection(("127.0.0.1", self.server.port), timeout=30)
        self.addCleanup(s.close)
        return s

    def head(self, path):
        return ("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nAuthorization: Bearer %s\r\n\r\n"
                % (path, self.server.port, self.server.token)).encode()

    @staticmethod
    def until_closed(s):
        """What the server sent before it closed the connection."""
        received = b""
        try:
            while True:
                data = s.recv(4096)
                if not data:
                    return received
                received += data
        except ConnectionResetError:
            return received

    def test_a_client_that_keeps_the_server_waiting_is_let_go(self):
        post = ("POST /api/v1/validate HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nAuthorization: Bearer %s\r\n"
                "Content-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"schema\": 1"
                % (self.server.port, self.server.token)).encode()
        cases = {"silent": b"", "half a header": self.head("/api/v1/printers")[:30], "half a body": post}
        for what, sent in cases.items():
            with self.subTest(what):
                s = self.connect()
                s.sendall(sent)
                start = time.monotonic()
                self.assertEqual(self.until_closed(s), b"")
                self.assertGreaterEqual(time.monotonic() - start, self.DEADLINE * 0.8)
        # The slots they held are free again (on Windows, once the system's
        # timeout has ended the receive that the close did not).
        self.wait_for_a_free_slot()

    def wait_for_a_free_slot(self):
        wait_for("a free slot", lambda: call(self.server, "GET", "/api/v1/printers").status == 200, 10)

    def stream(self):
        """An event stream, once its first event came; None when refused."""
        s = self.connect()
        s.sendall(self.head("/api/v1/printers/a/apply/events"))
        received = b""
        while b"event: state" not in received:
            try:
                data = s.recv(4096)
            except ConnectionResetError:
                data = b""
            if not data:
                s.close()
                return None
            received += data
        return s

    def test_connections_beyond_the_limit_get_503(self):
        # Streams hold their connections past the deadline; those of other
        # tests are let go within a second of their close.
        held = [wait_for("a stream", self.stream, 10) for _ in range(self.CONNECTIONS)]
        refused = self.connect()
        refused.sendall(self.head("/api/v1/printers"))
        head, _, body = self.until_closed(refused).partition(b"\r\n\r\n")
        self.assertTrue(head.startswith(b"HTTP/1.1 503 "), head)
        self.assertIn(b"\r\nRetry-After: 1\r\n", head)
        self.assertIn(b"\r\nContent-Security-Policy: default-src 'self'", head)
        self.assertEqual(json.loads(body)["error"]["message"],
                         "too many connections at once (at most 3): try again once one has closed")
        for s in held:
            s.close()
        self.wait_for_a_free_slot()

    def test_an_event_stream_outlives_the_deadline(self):
        stream = wait_for("a stream", self.stream, 10)
        received = b""
        # Waiting for an event is not keeping the server waiting.
        time.sleep(self.DEADLINE * 3)
        answer = call(self.server, "POST", "/api/v1/printers/a/apply", json.dumps({"schema": 1, "cutSetting": 66}))
        self.assertEqual(answer.status, 200, answer.body)
        while b"event: outcome" not in received:
            data = stream.recv(4096)
            self.assertNotEqual(data, b"", "the stream was closed")
            received += data


class ServeInterruptTest(unittest.TestCase):
    """Ctrl-C while an apply runs: the apply ends, then the server."""

    def test_an_interrupt_lets_the_write_finish(self):
        if WINE:
            self.skipTest("signals are sent to the native program only")
        with tempfile.TemporaryDirectory() as work:
            sim = Sim(work, "printer")
            relay = SlowRelay(sim.port)
            relay.start()
            ports = os.path.join(work, "printers.txt")
            with open(ports, "w") as f:
                for name in ("a", "b", "c"):
                    f.write("%s tcp://127.0.0.1:%d\n" % (name, relay.port if name == "a" else dead_port()))
                f.write("d tcp://127.0.0.1:%d\n" % dead_port())
            server = Server(ports)
            try:
                wait_ready(server)
                result = {}

                def run():
                    result["answer"] = call(
                        server, "POST", "/api/v1/printers/a/apply",
                        json.dumps({"schema": 1, "cutSetting": 40, "top": {"keyCode1": 1, "keyCode2": 2}}))
                thread = threading.Thread(target=run)
                thread.start()
                wait_for("the apply to begin",
                         lambda: call(server, "GET", "/api/v1/printers/a/apply").json()["writing"])
                self.assertEqual(server.interrupt(), 0)
                thread.join()
                self.assertIn(result["answer"].json()["outcome"], ("changed", "interrupted"))
                self.assertIn("autocutctl: serve: stopped\n", server.stderr_text())
                self.assertNotIn(server.token, server.stderr_text())
            finally:
                server.stop()
                relay.listener.close()
                sim.stop()


if __name__ == "__main__":
    CTL, SIM = sys.argv[1], sys.argv[2]
    WINE = sys.argv[3] if len(sys.argv) > 3 else None
    unittest.main(argv=sys.argv[:1], verbosity=2)
