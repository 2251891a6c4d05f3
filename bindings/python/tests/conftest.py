"""Fixtures: autocut-sim started for a test and stopped after it, serving one
virtual printer over TCP and over a pseudo-terminal at once."""
import json
import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))

import autocut  # noqa: E402

SIM = os.environ.get("AUTOCUT_SIM", "autocut-sim")

# What the printer holds when a test starts (key codes are numbers: 32 is 0x20).
SEED = {
    "customized": {"100": 3},
    "top": {"keyCode1": 0x20, "keyCode2": 0x21, "alignment": 1, "lineCount": 5},
    "bottom": {"keyCode1": 0x41, "keyCode2": 0x00, "alignment": 2},
    "extended": {"30": 1, "40": 0, "41": 1, "42": 0, "43": 1},
}


class Sim:
    def __init__(self, directory, faults, state):
        directory.mkdir()
        self.state_path = directory / "printer.json"
        self.state_path.write_text(json.dumps(state))
        argv = [SIM, "--listen", "127.0.0.1:0", "--pty", "--state", str(self.state_path)]
        if faults:
            argv += ["--faults", faults]
        self.process = subprocess.Popen(argv, stdout=subprocess.PIPE, text=True)
        lines = [self.process.stdout.readline().strip() for _ in range(2)]
        said = dict(line.rsplit(" ", 1) for line in lines if " " in line)
        if set(said) != {"listening on", "pty"}:
            self.stop()
            raise RuntimeError(f"{SIM} did not start: {said}")
        host, port = said["listening on"].rsplit(":", 1)
        self.address, self.device = (host, int(port)), said["pty"]

    def port(self, transport, **options):
        if transport == "tcp":
            return autocut.SocketPort(*self.address, **options)
        return autocut.SerialPort(self.device, **options)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.process.stdout.close()

    def final_state(self):
        """Stops the printer and returns what it saved. Read something back
        first: only a reply shows that the printer has taken every command."""
        self.stop()
        state = json.loads(self.state_path.read_text())
        if "configuration" not in state:
            state["configuration"] = configuration_of_seed(state)
        return state


def configuration_of_seed(state):
    """The configuration part of a state file in the seed's form, which the
    printer leaves as it is until it has something to save."""
    configuration = {"cutSetting": state.get("customized", {}).get("100", 0),
                     "top": state.get("top"), "bottom": state.get("bottom")}
    for code, on in state.get("extended", {}).items():
        configuration["extended" + code] = bool(on)
    return configuration


@pytest.fixture
def start_sim(tmp_path):
    started = []

    def start(faults=None, state=SEED):
        sim = Sim(tmp_path / f"sim{len(started)}", faults, state)
        started.append(sim)
        return sim

    yield start
    for sim in started:
        sim.stop()


@pytest.fixture(params=["tcp", "pty"])
def transport(request):
    return request.param


@pytest.fixture
def sim(start_sim):
    return start_sim()


@pytest.fixture
def printer(sim, transport):
    with autocut.Printer(sim.port(transport)) as printer:
        yield printer
