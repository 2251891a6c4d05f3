"""The autocut.printer collection run by ansible-playbook against virtual
printers: autocut-sim on loopback, one per inventory host, every host on
localhost through the local connection, each read back with autocutctl.

Environment: AUTOCUT_BIN (the folder of autocutctl and autocut-sim) and
AUTOCUT_COLLECTION (the collection's source folder).
"""
import copy
import json
import os
import pathlib
import shutil
import socket
import subprocess

import pytest

BIN = pathlib.Path(os.environ["AUTOCUT_BIN"])
COLLECTION = pathlib.Path(os.environ["AUTOCUT_COLLECTION"])
HERE = pathlib.Path(__file__).resolve().parent

# Two documents that differ in three fields; a new printer differs from A in
# every field A gives.
DOCUMENT_A = {
    "schema": 1,
    "cutSetting": 258,
    "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
    "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 0},
    "extended41": True,
}
DOCUMENT_B = copy.deepcopy(DOCUMENT_A)
DOCUMENT_B["cutSetting"] = 3
DOCUMENT_B["top"]["alignment"] = 2
DOCUMENT_B["extended41"] = False

LIVE = ("pos1", "pos2", "pos3")


def whole(document):
    """A document of whole logos as the printer reports it: every field, a
    new printer's value where the document leaves one out."""
    full = {"schema": 1, "cutSetting": 0, "top": None, "bottom": None}
    full.update({f"extended{code}": False for code in (30, 40, 41, 42, 43)})
    full.update(document)
    return full


class VirtualPrinter:
    def __init__(self, state, *options):
        self.process = subprocess.Popen(  # pylint: disable=consider-using-with
            [str(BIN / "autocut-sim"), "--listen", "127.0.0.1:0", "--state", str(state), *options],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("listening on "):
            self.stop()
            raise RuntimeError(f"autocut-sim did not start: {line} {self.process.stderr.read()}")
        self.port = "tcp://" + line[len("listening on "):].strip()

    def stop(self):
        """Stops the printer and returns its log."""
        self.process.terminate()
        return self.process.communicate()[1]


def autocutctl(*arguments):
    return subprocess.run([str(BIN / "autocutctl"), *arguments], capture_output=True, text=True, check=False)


def read_back(port):
    result = autocutctl("--port", port, "get")
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


@pytest.fixture(scope="session")
def collections(tmp_path_factory):
    """The collection as ansible finds it: ansible_collections/autocut/printer."""
    root = tmp_path_factory.mktemp("collections")
    shutil.copytree(COLLECTION, root / "ansible_collections" / "autocut" / "printer",
                    ignore=shutil.ignore_patterns("__pycache__", "output"))
    return root


@pytest.fixture
def fleet(tmp_path):
    """Three new virtual printers and a dead one (a bound loopback port that
    never listens, so connecting is refused), by inventory host name."""
    printers = [VirtualPrinter(tmp_path / f"{host}.json") for host in LIVE]
    dead = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    dead.bind(("127.0.0.1", 0))
    ports = {host: printer.port for host, printer in zip(LIVE, printers)}
    ports["dead"] = f"tcp://127.0.0.1:{dead.getsockname()[1]}"
    yield ports
    for printer in printers:
        printer.stop()
    dead.close()


class Playbook:
    """ansible-playbook, its recap and each task's result per host kept by
    the record callback (callback_plugins/record.py)."""

    def __init__(self, collections, tmp_path, ports):
        self.tmp_path = tmp_path
        self.ports = ports
        self.env = dict(os.environ,
                        PATH=f"{BIN}:/usr/bin:/bin",
                        ANSIBLE_COLLECTIONS_PATH=str(collections),
                        ANSIBLE_COLLECTIONS_SCAN_SYS_PATH="false",
                        ANSIBLE_HOME=str(tmp_path / "ansible-home"),
                        ANSIBLE_LOCAL_TEMP=str(tmp_path / "ansible-local"),
                        ANSIBLE_REMOTE_TEMP=str(tmp_path / "ansible-remote"),
                        ANSIBLE_CALLBACK_PLUGINS=str(HERE / "callback_plugins"),
                        ANSIBLE_CALLBACKS_ENABLED="record",
                        AUTOCUT_PLAYBOOK_RECORD=str(tmp_path / "record.json"),
                        ANSIBLE_NOCOLOR="1",
                        ANSIBLE_RETRY_FILES_ENABLED="false")

    def run(self, playbook, hosts=LIVE, check=False, diff=False, **variables):
        """Runs `playbook` on `hosts`, the names of printers of the fleet or a
        dictionary of host names and their variables."""
        if not isinstance(hosts, dict):
            hosts = {host: {"autocut_port": self.ports[host]} for host in hosts}
        inventory = {"printers": {
            "hosts": hosts,
            "vars": {"ansible_connection": "local", "ansible_python_interpreter": "/usr/bin/python3"}}}
        (self.tmp_path / "inventory.json").write_text(json.dumps(inventory))
        (self.tmp_path / "variables.json").write_text(json.dumps(variables))
        command = ["ansible-playbook", "-i", str(self.tmp_path / "inventory.json"),
                   "-e", "@" + str(self.tmp_path / "variables.json"), str(HERE / playbook)]
        command += ["--check"] * check + ["--diff"] * diff
        record = self.tmp_path / "record.json"
        record.unlink(missing_ok=True)
        done = subprocess.run(command, cwd=self.tmp_path, env=self.env, capture_output=True, text=True, check=False)
        if not record.exists():
            pytest.fail(f"ansible-playbook did not run (exit {done.returncode}): {done.stdout} {done.stderr}")
        return Run(json.loads(record.read_text()), done.returncode, done.stdout)


class Run:
    def __init__(self, record, returncode, output):
        self.returncode = returncode
        self.output = output
        self.stats = record["stats"]
        self.tasks = record["tasks"]

    def result(self, host, task=0):
        return self.tasks[task]["hosts"][host]

    def changed(self):
        return {host: stats["changed"] for host, stats in self.stats.items()}

    def failed(self):
        return {host: stats["failures"] for host, stats in self.stats.items()}


@pytest.fixture
def playbook(collections, tmp_path, fleet):
    return Playbook(collections, tmp_path, fleet)


@pytest.mark.parametrize("from_file", [False, True], ids=["config", "src"])
def test_one_document_configures_every_printer_once(playbook, fleet, tmp_path, from_file):
    if from_file:
        (tmp_path / "receipt.json").write_text(json.dumps(DOCUMENT_A))
        document = {"autocut_src": str(tmp_path / "receipt.json")}
    else:
        document = {"autocut_config": DOCUMENT_A}

    first = playbook.run("configure.yml", **document)
    assert first.returncode == 0
    assert first.changed() == {host: 1 for host in LIVE}
    for host in LIVE:
        assert read_back(fleet[host]) == whole(DOCUMENT_A)
        assert first.result(host)["configuration"] == whole(DOCUMENT_A)

    second = playbook.run("configure.yml", **document)
    assert second.returncode == 0
    assert second.changed() == {host: 0 for host in LIVE}
    assert second.failed() == {host: 0 for host in LIVE}
    assert all(second.result(host)["changes"] == [] for host in LIVE)


def test_check_mode_plans_and_writes_nothing(playbook, fleet):
    assert playbook.run("configure.yml", autocut_config=DOCUMENT_A).returncode == 0

    planned = playbook.run("configure.yml", check=True, autocut_config=DOCUMENT_B)
    assert planned.returncode == 0
    assert planned.changed() == {host: 1 for host in LIVE}
    for host in LIVE:
        assert planned.result(host)["plan"], "a change in check mode names the writes it would make"
        assert read_back(fleet[host]) == whole(DOCUMENT_A)

    same = playbook.run("configure.yml", check=True, autocut_config=DOCUMENT_A)
    assert same.changed() == {host: 0 for host in LIVE}


@pytest.mark.parametrize("check", [True, False], ids=["check", "apply"])
def test_diff_mode_shows_both_whole_documents_nested(playbook, fleet, check):
    """Before, the printer; after, what it will be (check) or reads back as:
    both whole documents, logos as objects, never dotted fields."""
    assert playbook.run("configure.yml", autocut_config=DOCUMENT_A).returncode == 0

    run = playbook.run("configure.yml", check=check, diff=True, autocut_config=DOCUMENT_B)
    assert run.returncode == 0
    for host in LIVE:
        diff = run.result(host)["diff"]
        assert (diff["before"], diff["after"]) == (whole(DOCUMENT_A), whole(DOCUMENT_B))
        assert (diff["before_header"], diff["after_header"]) == (
            f"{fleet[host]} (printer)", f"{fleet[host]} ({'planned' if check else 'read back'})")
        assert read_back(fleet[host]) == whole(DOCUMENT_A if check else DOCUMENT_B)
    assert "-    \"cutSetting\": 258," in run.output and "+    \"cutSetting\": 3," in run.output


@pytest.mark.parametrize("playbook_file", ["configure.yml", "report.yml"])
def test_a_dead_printer_fails_alone(playbook, fleet, playbook_file):
    run = playbook.run(playbook_file, hosts=LIVE + ("dead",), autocut_config=DOCUMENT_A)
    assert run.returncode == 2  # a host failed
    assert run.failed() == {"pos1": 0, "pos2": 0, "pos3": 0, "dead": 1}
    dead = run.result("dead")
    assert not dead["changed"]
    assert (dead["rc"], dead["result"], dead["code"]) == (1, "ERR_PORT_60", -60)
    assert dead["msg"].startswith(fleet["dead"] + ": ")
    assert f"the port could not be opened or is not open: cannot connect to {fleet['dead']}: Connection refused" \
        in dead["msg"]
    assert dead["msg"].endswith("(ERR_PORT_60, -60)")
    for host in LIVE:
        assert read_back(fleet[host]) == whole(DOCUMENT_A if playbook_file == "configure.yml" else {})


def test_the_info_module_returns_what_the_printer_holds(playbook, fleet):
    assert playbook.run("configure.yml", hosts=("pos1",), autocut_config=DOCUMENT_B).returncode == 0
    run = playbook.run("report.yml", hosts=("pos1", "pos2"))
    assert run.returncode == 0
    assert run.changed() == {"pos1": 0, "pos2": 0}
    assert run.result("pos1")["configuration"] == read_back(fleet["pos1"]) == whole(DOCUMENT_B)
    assert run.result("pos2")["configuration"] == whole({})
    assert run.result("pos1", task=1)["msg"] == "pos1: setting 100 is 3"


def commands_of_a_read(tmp_path):
    """How many commands reading a printer's whole configuration takes: the
    virtual printer logs one line per command understood."""
    printer = VirtualPrinter(tmp_path / "probe.json", "--verbose")
    read_back(printer.port)
    log = printer.stop()
    return sum(1 for line in log.splitlines() if not line.startswith("autocut-sim: connection "))


@pytest.mark.parametrize("silent_in,changed", [("read", False), ("write", True)])
def test_a_printer_that_falls_silent_fails_its_task(playbook, tmp_path, silent_in, changed):
    """Silent in the first read: nothing was written, and nothing backed up.
    Silent from the first write on: the printer cannot be read back, what
    was changed is not known, the task says that a write may have been made,
    and the document before is backed up (read once for the backup, once by
    apply, before the writes)."""
    reads = commands_of_a_read(tmp_path)
    printer = VirtualPrinter(tmp_path / "silent.json", "--faults",
                             f"silent-after={reads - 1 if silent_in == 'read' else 2 * reads}")
    try:
        run = playbook.run("configure.yml", hosts={"silent": {"autocut_port": printer.port, "autocut_timeout": "300ms"}},
                           autocut_config=DOCUMENT_A, autocut_backup=True, autocut_backup_dir=str(tmp_path / "backups"))
    finally:
        printer.stop()
    assert run.failed() == {"silent": 1}
    result = run.result("silent")
    assert (result["result"], result["code"], result["changed"]) == ("ERR_NO_RESPONSE", -64, changed)
    assert ("what was changed is not known" in result["msg"]) == changed
    assert ("changes" in result) != changed
    assert [json.loads(path.read_text()) for path in backups(tmp_path)] == [whole({})] * changed


# Arguments refused before anything is sent, a host each, all on one
# printer: each task fails with the reason, and the printer stays new.
REFUSALS = {
    "bad-field": ({"autocut_config": dict(DOCUMENT_B, top={"alignment": 3})},
                  "autocutctl: config: top.alignment: must be an integer from 0 to 2, not 3"),
    "no-schema": ({"autocut_config": {"cutSetting": 3}}, "autocutctl: config: schema: missing"),
    "string-number": ({"autocut_config": {"schema": 1, "cutSetting": "3"}},
                      'cutSetting: must be an integer from 0 to 65535, not "3"'),
    "missing-src": ({"autocut_src": "/nonexistent/receipt.json"}, "/nonexistent/receipt.json"),
    "config-and-src": ({"autocut_config": DOCUMENT_B, "autocut_src": "/etc/hostname"},
                       "mutually exclusive: config|src"),
    "neither": ({}, "one of the following is required: config, src"),
    "bad-timeout": ({"autocut_config": DOCUMENT_B, "autocut_timeout": 0}, "timeout: 0 is out of range: from 1ms to 600s"),
    "no-tool-at-path": ({"autocut_config": DOCUMENT_B, "autocut_autocutctl": "/nonexistent/autocutctl"},
                        "autocutctl: /nonexistent/autocutctl is not an executable file"),
    "no-tool-on-path": ({"autocut_config": DOCUMENT_B, "autocut_autocutctl": "autocutctl-missing"},
                        "autocutctl-missing"),
}


def test_refused_arguments_change_nothing(playbook, fleet):
    hosts = {host: dict(variables, autocut_port=fleet["pos1"]) for host, (variables, _) in REFUSALS.items()}
    run = playbook.run("configure.yml", hosts=hosts)
    assert run.failed() == {host: 1 for host in REFUSALS}
    for host, (_, reason) in REFUSALS.items():
        result = run.result(host)
        assert not result["changed"], host
        assert reason in result["msg"], host
    assert read_back(fleet["pos1"]) == whole({})


# What autocutctl prints is checked, never taken on trust: a stand-in for the
# tool prints each line and exit code, a host each, and every task fails;
# output that apply leaves unreadable may hide a write, so it counts as changed.
PORT = "tcp://127.0.0.1:9"
TOP = {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2}
INTERRUPTED = {"schema": 1, "port": PORT, "outcome": "interrupted", "result": "INTERRUPTED",
               "message": "stopped between two units of writes",
               "changes": [{"field": "cutSetting", "from": 0, "to": 3}], "unmet": ["extended41"], "cleared": [],
               "atRisk": [], "mayBeInSettingMode": False}
STOPPED_AT_ONCE = {"schema": 1, "port": PORT, "outcome": "interrupted", "result": "INTERRUPTED",
                   "message": "stopped at once by a second interrupt during step 1 of 2; not read back",
                   "changes": [], "unmet": ["cutSetting"], "cleared": [{"field": "top", "from": TOP, "to": TOP}],
                   "atRisk": ["cutSetting", "top", "bottom"], "mayBeInSettingMode": True}
CHANGED = {"schema": 1, "port": PORT, "outcome": "changed", "result": "RESULT_OK", "code": 1, "changes": [],
           "unmet": [], "cleared": [], "atRisk": []}
UNREAD = {"schema": 1, "port": PORT, "outcome": "failed", "result": "ERR_NO_RESPONSE", "code": -64,
          "message": "the printer sent nothing back", "mayBeInSettingMode": True}
TOOL_OUTPUTS = {
    "interrupted": (4, [INTERRUPTED], True,
                    "(INTERRUPTED); interrupted before the printer reached the desired state; already changed: "
                    "cutSetting; still not as desired: extended41"),
    "stopped-at-once": (4, [STOPPED_AT_ONCE], True,
                        "what was changed is not known: the printer was not read back; may have been changed: "
                        "cutSetting, top, bottom; may have been left cleared, to be written again: top (was "
                        + json.dumps(TOP, sort_keys=True) + "); still not as desired: cutSetting; the printer may "
                        "still be in setting mode"),
    "unknown-changes": (1, [UNREAD], True, "what was changed is not known: the printer could not be read back"),
    "unread-at-risk": (1, [dict(UNREAD, changes=[], unmet=["cutSetting"], cleared=[], atRisk=["cutSetting"])], True,
                       "what was changed is not known: the printer was not read back; may have been changed: "
                       "cutSetting"),
    "at-risk-as-success": (0, [dict(CHANGED, atRisk=["top"])], True,
                           "reported the outcome 'changed'; what was changed is not known"),
    "failure-as-success": (1, [CHANGED], False, PORT + ": autocutctl exited with 1 (RESULT_OK, 1)"),
    "success-with-failure": (0, [dict(CHANGED, outcome="failed", result="ERR_PORT_60", code=-60, message="refused")],
                             False, PORT + ": refused (ERR_PORT_60, -60)"),
    "not-json": (0, ["changed"], True, "autocutctl printed a line that is not JSON: changed"),
    "other-schema": (0, [dict(CHANGED, schema=2)], True, "autocutctl printed JSON of schema 2"),
    "no-outcome": (0, [{"summary": {"printers": 1}}], True, "autocutctl printed 0 outcomes"),
    "crashed": (139, [], True, "autocutctl ended with exit code 139; what was changed is not known"),
}


def stand_in(path, code, lines, reads_input=True):
    """A stand-in for autocutctl that takes the document handed to it, as
    the tool does, then prints `lines` and exits with `code`; or one that
    closes its input at once, as a tool that ended early would."""
    printed = "".join((line if isinstance(line, str) else json.dumps(line)) + "\n" for line in lines)
    takes_input = "cat > /dev/null\n" if reads_input else "exec 0<&-\n"
    path.write_text(f"#!/bin/sh\n{takes_input}cat <<'EOF'\n{printed}EOF\nexit {code}\n")
    path.chmod(0o755)
    return str(path)


def test_what_autocutctl_prints_is_checked(playbook, tmp_path):
    hosts = {}
    for host, (code, lines, _, _) in TOOL_OUTPUTS.items():
        hosts[host] = {"autocut_port": PORT, "autocut_autocutctl": stand_in(tmp_path / ("autocutctl-" + host), code, lines),
                       "autocut_config": DOCUMENT_A}
    # A tool that stops reading before the whole document is handed over
    # (more than a pipe holds): whatever it then prints, a write may have
    # been made, and the task must say so.
    hosts["stops-reading"] = {"autocut_port": PORT, "autocut_config": dict(DOCUMENT_A, padding="x" * (1 << 20)),
                              "autocut_autocutctl": stand_in(tmp_path / "autocutctl-stops-reading", 0, [CHANGED],
                                                             reads_input=False)}
    run = playbook.run("configure.yml", hosts=hosts)
    assert run.failed() == {host: 1 for host in hosts}
    expected = {host: (changed, reason) for host, (_, _, changed, reason) in TOOL_OUTPUTS.items()}
    expected["stops-reading"] = (True, "autocutctl stopped reading the document before it was handed over")
    for host, (changed, reason) in expected.items():
        result = run.result(host)
        assert result["changed"] == changed, host
        assert reason in result["msg"], host
        assert ("what was changed is not known" in result["msg"]) == changed or host == "interrupted", host


def printers_of(tmp_path, fleet, form, names=LIVE):
    """The printers of `names` as one host's task options: a list of
    {name, port}, the first by its address alone, or a ports file of the
    same (with a byte-order mark, a comment line, a blank line and comments)."""
    if form == "printers":
        return {"autocut_printers": [fleet[names[0]]] + [{"name": name, "port": fleet[name]} for name in names[1:]]}
    lines = [fleet[names[0]]] + [f"{name} {fleet[name]}  # {name}" for name in names[1:]]
    path = tmp_path / "printers.txt"
    path.write_text("\ufeff# the store's printers\n\n" + "\n".join(lines) + "\n", encoding="utf-8")
    return {"autocut_ports_file": str(path)}


def keys(fleet, names=LIVE):
    """The printers' keys in a fleet's result: the first by its address."""
    return [fleet[names[0]]] + list(names[1:])


@pytest.mark.parametrize("form", ["printers", "ports_file"])
def test_several_printers_in_one_task(playbook, fleet, tmp_path, form):
    host = {"store": printers_of(tmp_path, fleet, form)}
    first = playbook.run("configure.yml", hosts=host, autocut_config=DOCUMENT_A)
    assert (first.returncode, first.changed()) == (0, {"store": 1})
    printers = first.result("store")["printers"]
    assert list(printers) == keys(fleet)
    for key, name in zip(keys(fleet), LIVE):
        assert (printers[key]["changed"], printers[key]["failed"]) == (True, False)
        assert printers[key]["configuration"] == read_back(fleet[name]) == whole(DOCUMENT_A)
    assert list((tmp_path / "ansible-remote").rglob("autocut-ports-*")) == [], "the temporary ports file is removed"

    second = playbook.run("configure.yml", hosts=host, autocut_config=DOCUMENT_A)
    assert (second.returncode, second.changed()) == (0, {"store": 0})
    assert all(not printer["changed"] for printer in second.result("store")["printers"].values())

    report = playbook.run("report.yml", hosts=host)
    assert report.returncode == 0
    assert {key: printer["configuration"] for key, printer in report.result("store")["printers"].items()} == \
        {key: whole(DOCUMENT_A) for key in keys(fleet)}


@pytest.mark.parametrize("playbook_file,backup", [("configure.yml", False), ("configure.yml", True),
                                                  ("report.yml", False)], ids=["apply", "backup", "info"])
def test_a_dead_printer_of_a_fleet_fails_the_task_with_its_reason(playbook, fleet, tmp_path, playbook_file, backup):
    """With backups the dead printer fails in the read before the writes,
    and the others are written all the same."""
    names = ("pos1", "dead", "pos2")
    run = playbook.run(playbook_file, hosts={"store": printers_of(tmp_path, fleet, "printers", names)},
                       autocut_config=DOCUMENT_A, autocut_backup=backup, autocut_backup_dir=str(tmp_path / "backups"))
    assert run.failed() == {"store": 1}
    result = run.result("store")
    writes = playbook_file == "configure.yml"
    assert result["changed"] == writes
    dead = result["printers"]["dead"]
    assert (dead["failed"], dead["changed"], dead["result"], dead["code"]) == (True, False, "ERR_PORT_60", -60)
    assert list(result["printers"]) == [fleet["pos1"], "dead", "pos2"]
    assert result["msg"].startswith(f"1 of 3 printers failed: dead: {fleet['dead']}: ")
    assert f"cannot connect to {fleet['dead']}: Connection refused" in result["msg"]
    for key, name in ((fleet["pos1"], "pos1"), ("pos2", "pos2")):
        assert (result["printers"][key]["failed"], result["printers"][key]["changed"]) == (False, writes)
        assert read_back(fleet[name]) == whole(DOCUMENT_A if writes else {})
    assert len(backups(tmp_path)) == 2 * backup


def backups(tmp_path):
    folder = tmp_path / "backups"
    return sorted(folder.rglob("*.json")) if folder.exists() else []


def test_backups_keep_the_documents_before_on_the_controller(playbook, fleet, tmp_path):
    """A backup per printer changed, in backup_dir, a folder per host,
    holding what the printer held before the writes; none in check mode or
    for a printer already as desired. One host names its printer by port,
    the other has two printers."""
    playbook.run("configure.yml", hosts=("pos1", "pos2"), autocut_config=DOCUMENT_A)
    hosts = {"single": {"autocut_port": fleet["pos1"]},
             "store": printers_of(tmp_path, fleet, "printers", ("pos2", "pos3"))}
    options = dict(autocut_backup=True, autocut_backup_dir=str(tmp_path / "backups"))

    assert playbook.run("configure.yml", hosts=hosts, check=True, autocut_config=DOCUMENT_B, **options).returncode == 0
    assert backups(tmp_path) == []

    run = playbook.run("configure.yml", hosts=hosts, autocut_config=DOCUMENT_B, **options)
    assert run.returncode == 0
    made = {("single", fleet["pos1"]): run.result("single"),
            **{("store", key): result for key, result in run.result("store")["printers"].items()}}
    expected = {("single", fleet["pos1"]): whole(DOCUMENT_A), ("store", fleet["pos2"]): whole(DOCUMENT_A),
                ("store", "pos3"): whole({})}
    assert set(made) == set(expected)
    for (host, key), before in expected.items():
        path = pathlib.Path(made[host, key]["backup_file"])
        assert path.parent == tmp_path / "backups" / host
        assert path.name.startswith(key.replace("://", "_").replace(":", "_") + ".")
        assert json.loads(path.read_text()) == before
        assert "backup_document" not in made[host, key]
    assert len(backups(tmp_path)) == len(expected)

    again = playbook.run("configure.yml", hosts=hosts, autocut_config=DOCUMENT_B, **options)
    assert (again.returncode, again.changed()) == (0, {"single": 0, "store": 0})
    assert len(backups(tmp_path)) == len(expected)


def test_fleet_diff_shows_each_printer_whole(playbook, fleet, tmp_path):
    playbook.run("configure.yml", hosts=("pos1",), autocut_config=DOCUMENT_A)
    run = playbook.run("configure.yml", hosts={"store": printers_of(tmp_path, fleet, "printers", ("pos1", "pos2"))},
                       check=True, diff=True, autocut_config=DOCUMENT_B)
    assert run.returncode == 0
    diffs = run.result("store")["diff"]
    assert [(diff["before"], diff["after"]) for diff in diffs] == [
        (whole(DOCUMENT_A), whole(DOCUMENT_B)), (whole({}), whole(DOCUMENT_B))]
    assert [diff["before_header"] for diff in diffs] == [f"{fleet['pos1']} (printer)", f"pos2 ({fleet['pos2']}) (printer)"]


# The timeout in seconds, or with its unit, as autocutctl's milliseconds; a
# stand-in for the tool records what it was given.
TIMEOUTS = {
    "seconds": (2, "2000ms"),
    "fraction": (1.5, "1500ms"),
    "unit-ms": ("500ms", "500ms"),
    "unit-s": ("3s", "3000ms"),
    "unit-fraction": ("1.5s", "1500ms"),
    "bare-string": ("0.25", "250ms"),
}
BAD_TIMEOUTS = {
    "zero": (0, "timeout: 0 is out of range: from 1ms to 600s"),
    "too-long": ("601s", "timeout: 601s is out of range: from 1ms to 600s"),
    "part-of-a-ms": ("1.0005s", "timeout: 1.0005s is not a whole number of milliseconds"),
    "words": ("3 minutes", 'timeout: expected seconds (3, 1.5) or a duration (500ms, 3s), not "3 minutes"'),
    "negative": ("-1", 'timeout: expected seconds (3, 1.5) or a duration (500ms, 3s), not "-1"'),
}


def test_timeout_forms(playbook, tmp_path):
    line = {"schema": 1, "port": PORT, "result": "RESULT_OK", "code": 1, "configuration": whole({})}
    hosts = {}
    for host, (value, _) in {**TIMEOUTS, **BAD_TIMEOUTS}.items():
        tool = tmp_path / f"autocutctl-{host}"
        stand_in(tool, 0, [line])
        tool.write_text(tool.read_text().replace("#!/bin/sh\n", f'#!/bin/sh\necho "$@" > {tool}.arguments\n', 1))
        hosts[host] = {"autocut_port": PORT, "autocut_timeout": value, "autocut_autocutctl": str(tool)}
    run = playbook.run("report.yml", hosts=hosts)
    assert run.failed() == {host: int(host in BAD_TIMEOUTS) for host in hosts}
    for host, (_, milliseconds) in TIMEOUTS.items():
        arguments = (tmp_path / f"autocutctl-{host}.arguments").read_text().split()
        assert arguments[arguments.index("--timeout") + 1] == milliseconds, host
    for host, (_, reason) in BAD_TIMEOUTS.items():
        assert run.result(host)["msg"] == reason, host
        assert not (tmp_path / f"autocutctl-{host}.arguments").exists(), host


FLEET_REFUSALS = {
    "port-and-printers": ({"autocut_port": PORT, "autocut_printers": [PORT]},
                          "parameters are mutually exclusive: port|printers|ports_file"),
    "none": ({}, "one of the following is required: port, printers, ports_file"),
    "empty": ({"autocut_printers": []}, "printers: the list is empty"),
    "space-in-name": ({"autocut_printers": [{"name": "front desk", "port": PORT}]},
                      "printers[0]: the name 'front desk' holds a space"),
    "no-port": ({"autocut_printers": [{"name": "front"}]}, 'printers[0]: expected an address or {name, port}'),
    "name-is-an-address": ({"autocut_printers": [PORT, {"name": "sim", "port": "tcp://127.0.0.1:7"}]},
                           "autocutctl: printers[1]: two addresses on one line"),
    "missing-file": ({"autocut_ports_file": "/nonexistent/printers.txt"}, "/nonexistent/printers.txt"),
}


def test_refused_fleets_change_nothing(playbook, fleet):
    hosts = {host: dict(variables, autocut_config=DOCUMENT_B) for host, (variables, _) in FLEET_REFUSALS.items()}
    run = playbook.run("configure.yml", hosts=hosts)
    assert run.failed() == {host: 1 for host in FLEET_REFUSALS}
    for host, (_, reason) in FLEET_REFUSALS.items():
        assert not run.result(host)["changed"], host
        assert reason in run.result(host)["msg"], host


PORTS_FILE = (
    "\ufeff# the store's printers\n"
    "kitchen  tcp://192.0.2.10   # by the fryer groups=hot,front\n"
    "\n"
    "   \t\n"
    "bar\tserial:/dev/ttyUSB0?baud=9600\r\n"
    "tcp://192.0.2.12:9100#no space before the comment\n"
)


def inventory(collections, tmp_path, ports_files, **config):
    """ansible-inventory --list over a source per ports file's text."""
    command = ["ansible-inventory", "--list"]
    for index, text in enumerate(ports_files):
        (tmp_path / f"printers{index}.txt").write_text(text, encoding="utf-8")
        source = tmp_path / f"ports{index}.yml"
        source.write_text(json.dumps(dict({"plugin": "autocut.printer.ports", "ports_file": f"printers{index}.txt"},
                                          **config)))
        command += ["-i", str(source)]
    return subprocess.run(command, cwd=tmp_path, env=Playbook(collections, tmp_path, {}).env,
                          capture_output=True, text=True, check=False)


def test_the_inventory_plugin_makes_a_host_per_printer(collections, tmp_path):
    done = inventory(collections, tmp_path, [PORTS_FILE],
                     keyed_groups=[{"key": "autocut_port.split(':')[0]", "prefix": "scheme"}],
                     groups={"network": "autocut_port.startswith('tcp://')"})
    assert done.returncode == 0, done.stderr
    listing = json.loads(done.stdout)
    hostvars = listing["_meta"]["hostvars"]
    assert hostvars == {
        "kitchen": {"autocut_port": "tcp://192.0.2.10", "autocut_printer_name": "kitchen",
                    "autocut_comment": "by the fryer groups=hot,front", "ansible_connection": "local"},
        "bar": {"autocut_port": "serial:/dev/ttyUSB0?baud=9600", "autocut_printer_name": "bar",
                "ansible_connection": "local"},
        "tcp_192.0.2.12_9100": {"autocut_port": "tcp://192.0.2.12:9100",
                                "autocut_comment": "no space before the comment", "ansible_connection": "local"},
    }
    members = {group: sorted(listing[group].get("hosts", [])) for group in listing if group != "_meta"}
    assert members["printers"] == ["bar", "kitchen", "tcp_192.0.2.12_9100"]
    assert (members["hot"], members["front"]) == (["kitchen"], ["kitchen"])
    assert members["network"] == ["kitchen", "tcp_192.0.2.12_9100"]
    assert (members["scheme_tcp"], members["scheme_serial"]) == (["kitchen", "tcp_192.0.2.12_9100"], ["bar"])


def test_the_inventory_plugin_leaves_the_connection_and_group_when_told(collections, tmp_path):
    done = inventory(collections, tmp_path, ["kitchen tcp://192.0.2.10\n"], connection="", group="")
    assert done.returncode == 0, done.stderr
    listing = json.loads(done.stdout)
    assert listing["_meta"]["hostvars"] == {"kitchen": {"autocut_port": "tcp://192.0.2.10",
                                                        "autocut_printer_name": "kitchen"}}
    assert "printers" not in listing and listing["ungrouped"]["hosts"] == ["kitchen"]


# Each refused with its file, line and reason, and no host made of it.
BAD_PORTS_FILES = [
    ("a b tcp://192.0.2.10\n", ":1: expected [NAME] ADDRESS, not 3 words"),
    ("tcp://192.0.2.10 tcp://192.0.2.11\n", ":1: two addresses on one line"),
    ("\n192.0.2.10:9100\n", ':2: bad port address "192.0.2.10:9100"'),
    ("a tcp://192.0.2.10\na tcp://192.0.2.11\n", ":2: the name a is given already, on line 1"),
    ("a\x1b tcp://192.0.2.10\n", ":1: the name holds a control character (0x1b)"),
    ("a tcp://192.0.2.10\xc2\x9b\n", ":1: the address holds a control character (U+009b)"),
    ("tcp_192.0.2.10 sim\ntcp://192.0.2.10\n", ":2: the host tcp_192.0.2.10 is the printer of line 1 already"),
]


def test_the_inventory_plugin_refuses_a_bad_ports_file(collections, tmp_path):
    done = inventory(collections, tmp_path, [text for text, _ in BAD_PORTS_FILES])
    # Ansible wraps its warnings at 79 columns, through words too (a long
    # temporary path is cut anywhere): compared without any white space.
    warnings = "".join(done.stderr.split())
    for index, (_, reason) in enumerate(BAD_PORTS_FILES):
        assert "".join(f"printers{index}.txt{reason}".split()) in warnings, reason
    assert json.loads(done.stdout)["_meta"]["hostvars"] == {}
