"""The installed autocutctl's set-up page: serve on a virtual printer
(sim:FILE) at any free loopback port, the page and the printers' list
fetched with the token from its line, then Ctrl-C, after which it ends
with status 0."""
import json
import signal
import subprocess
import sys
import urllib.request

AUTOCUTCTL, STATE = sys.argv[1], sys.argv[2]


def expect(what, expected, actual):
    if expected != actual:
        raise SystemExit(f"{what}: expected {expected!r}, got {actual!r}")


server = subprocess.Popen([AUTOCUTCTL, "--port", "sim:" + STATE, "serve", "--listen", "127.0.0.1:0"],
                          stdout=subprocess.PIPE, text=True)
try:
    line = server.stdout.readline().strip()
    expect("the line", True, line.startswith("autocutctl: serving 1 printer at http://127.0.0.1:"))
    url = line.split(" at ", 1)[1]
    base, token = url.split("/?token=", 1)

    def get(path):
        request = urllib.request.Request(base + path, headers={"Authorization": "Bearer " + token})
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.headers.get_content_type(), answer.read()

    kind, page = get("/")
    expect("the page's type", "text/html", kind)
    expect("the page's script", True, b'src="app.js"' in page)
    kind, listing = get("/api/v1/printers?read=true")
    printers = json.loads(listing)["printers"]
    expect("the printers' states", ["ready"], [p["state"] for p in printers])
finally:
    server.send_signal(signal.SIGINT)
    status = server.wait(timeout=60)
expect("exit status after Ctrl-C", 0, status)
print("served the page and the API of 1 printer, then stopped")
