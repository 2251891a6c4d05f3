"""The set-up page of autocutctl serve in headless Chromium, against three
virtual printers (autocut-sim over TCP) and an address where nothing listens.

The steps run in their order (unittest sorts them by name) and each starts
from where the one before left the printers: that is how a person uses the
page. Screenshots go to OUT.

Usage: page_test.py AUTOCUTCTL AUTOCUT_SIM OUT
"""
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

AUTOCUTCTL, AUTOCUT_SIM, OUT = sys.argv[1:4]

LOGO_AB = {"keyCode1": 65, "keyCode2": 66}
# What each printer holds at the start: bar is the one that is right,
# kitchen holds the same, till differs.
START = {
    "kitchen": {"cutSetting": 258, "top": dict(LOGO_AB, alignment=1, lineCount=2), "bottom": None},
    "bar": {"cutSetting": 258, "top": dict(LOGO_AB, alignment=1, lineCount=2), "bottom": None},
    "till": {"cutSetting": 3, "top": None, "bottom": {"keyCode1": 0x20, "keyCode2": 0x21, "alignment": 2},
             "extended43": True},
}
# The drawing's logo across the paper, by alignment.
LOGO_X = {"left": "34", "centre": "95", "right": "156"}


def whole(partial):
    doc = {"schema": 1, "cutSetting": 0, "top": None, "bottom": None}
    doc.update({"extended" + item: False for item in ("30", "40", "41", "42", "43")})
    doc.update(partial)
    return doc


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class SetUpPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="autocut-page-")
        cls.processes = []
        cls.sims = {}
        for name, config in START.items():
            state = os.path.join(cls.work, name + ".json")
            with open(state, "w", encoding="utf-8") as f:
                json.dump({"schema": 1, "configuration": whole(config), "customized": {}}, f)
            log = os.path.join(cls.work, name + ".log")
            with open(log, "w", encoding="utf-8") as stderr:
                sim = subprocess.Popen([AUTOCUT_SIM, "--listen", "127.0.0.1:0", "--state", state, "--verbose"],
                                       stdout=subprocess.PIPE, stderr=stderr, text=True)
            cls.processes.append(sim)
            line = sim.stdout.readline()
            address = re.fullmatch(r"listening on (\S+)\n", line)
            assert address, "autocut-sim said: " + line
            cls.sims[name] = {"port": "tcp://" + address.group(1), "state": state, "log": log}
        cls.dead = "tcp://127.0.0.1:%d" % free_port()
        ports = os.path.join(cls.work, "printers.txt")
        with open(ports, "w", encoding="utf-8") as f:
            for name, sim in cls.sims.items():
                f.write("%s %s\n" % (name, sim["port"]))
            f.write("dead %s\n" % cls.dead)
        with open(os.path.join(cls.work, "serve.log"), "w", encoding="utf-8") as stderr:
            cls.server = subprocess.Popen(
                [AUTOCUTCTL, "--ports-file", ports, "--timeout", "500ms", "serve", "--listen", "127.0.0.1:0"],
                stdout=subprocess.PIPE, stderr=stderr, text=True)
        cls.processes.append(cls.server)
        line = cls.server.stdout.readline()
        url = re.search(r"(http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{64})$", line.strip())
        assert url, "autocutctl serve said: " + line
        cls.url = url.group(1)

        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=1360,1000",
                     "--user-data-dir=" + os.path.join(cls.work, "profile")):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        options.add_experimental_option("prefs", {"download.default_directory": os.path.join(cls.work, "downloads")})
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.driver.set_script_timeout(20)
        # Downloads allowed for the whole browser, not only the first page's
        # target, so that a backup saved from a page loaded later lands too.
        cls.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": os.path.join(cls.work, "downloads")})
        os.makedirs(OUT, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        for p in cls.processes:
            p.terminate()
            p.wait(10)
            p.stdout.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    # ---- helpers ----

    def wait(self, condition, what, seconds=10):
        try:
            return WebDriverWait(self.driver, seconds, 0.05).until(lambda d: condition())
        except TimeoutException:
            self.driver.save_screenshot(os.path.join(OUT, "failed-" + self.id().split(".")[-1] + ".png"))
            self.fail("waited %ss for %s" % (seconds, what))

    def element(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def text(self, css):
        return self.element(css).text

    def held(self, name):
        with open(self.sims[name]["state"], encoding="utf-8") as f:
            return json.load(f)["configuration"]

    def log_size(self, name):
        return os.path.getsize(self.sims[name]["log"])

    def type_into(self, css, text):
        field = self.element(css)
        field.clear()
        field.send_keys(text)

    def settled(self):
        """The form, valid, has been judged by the document reader: the buttons follow its answer."""
        time.sleep(0.3)
        self.wait(lambda: self.element("#apply").is_enabled(), "the reader's answer")

    def open_printer(self, name):
        self.element('#printer-list button[data-id="%s"]' % name).click()
        self.wait(lambda: self.element("#printer-heading").text == name and
                  self.element("#printer-body").is_displayed() and
                  self.element("#cutSetting").get_attribute("value") != "", "printer " + name + " read")

    def screenshot(self, name):
        self.driver.save_screenshot(os.path.join(OUT, name + ".png"))

    # ---- the steps ----

    def test_1_printers_listed_with_their_states(self):
        self.driver.get(self.url)
        self.wait(lambda: len(self.driver.find_elements(By.CSS_SELECTOR, "#printer-list .state-reading")) == 0
                  and len(self.driver.find_elements(By.CSS_SELECTOR, "#printer-list li")) == 4, "the reads")
        # The token went into a cookie and left the address bar.
        self.assertNotIn("token", self.driver.current_url)
        rows = [(b.get_attribute("data-id"), b.find_element(By.CSS_SELECTOR, ".address").text,
                 b.find_element(By.CSS_SELECTOR, ".state").text)
                for b in self.driver.find_elements(By.CSS_SELECTOR, "#printer-list button")]
        expected = [(name, sim["port"], "ready") for name, sim in self.sims.items()]
        self.assertEqual(rows[:3], expected)
        self.assertEqual(rows[3][:2], ("dead", self.dead))
        # A failed printer says why in the API's words, less its name and address, which stand above.
        listed = self.driver.execute_async_script(
            "fetch('/api/v1/printers').then(r => r.json()).then(arguments[0])")["printers"]
        reason = listed[3]["reason"]
        self.assertEqual(listed[3]["state"], "failed")
        self.assertEqual(rows[3][2], reason[len("dead (%s): " % self.dead):] if reason.startswith("dead (") else "failed: " + reason)
        self.wait(lambda: self.element("#printer-heading").text == "kitchen", "the first printer shown")

    def test_2_drawing_follows_the_form(self):
        self.open_printer("kitchen")
        self.assertEqual(self.text("#receipt-cut-label"), "cut \u2014 setting 100: 258")
        self.assertEqual(self.element("#receipt-top-logo").get_attribute("data-alignment"), "centre")
        self.assertEqual(self.element("#receipt-top-logo rect").get_attribute("x"), LOGO_X["centre"])
        self.assertEqual(self.text("#receipt-top-lines"), "top logo line count: 2")
        self.assertEqual(self.element("#receipt-bottom-logo").get_attribute("data-present"), "false")
        self.assertEqual(self.text("#receipt-bottom-logo"), "no bottom logo")

        self.type_into("#cutSetting", "0x12C")
        self.assertEqual(self.text("#receipt-cut-label"), "cut \u2014 setting 100: 300")
        for alignment in ("right", "left", "centre", "right"):
            with self.subTest(top=alignment):
                Select(self.element("#top-alignment")).select_by_visible_text(alignment)
                self.assertEqual(self.element("#receipt-top-logo").get_attribute("data-alignment"), alignment)
                self.assertEqual(self.element("#receipt-top-logo rect").get_attribute("x"), LOGO_X[alignment])
        self.element("#bottom-present").click()
        self.type_into("#bottom-keyCodes", "43,44")
        self.assertEqual(self.element("#receipt-bottom-logo rect").get_attribute("x"), LOGO_X["left"])
        self.assertEqual(self.text("#receipt-bottom-logo .logo-codes"), '"CD" = 43,44')
        self.assertEqual(self.text("#bottom-keyCodes-hint"), '"CD" = 43,44')
        # The bottom logo stands before the cut, the top one after it.
        cut = float(self.element("#receipt-cut line").get_attribute("y1"))
        self.assertLess(float(self.element("#receipt-bottom-logo rect").get_attribute("y")), cut)
        self.assertGreater(float(self.element("#receipt-top-logo rect").get_attribute("y")), cut)
        self.element("#extended41").click()
        self.assertEqual([e.text for e in self.driver.find_elements(By.CSS_SELECTOR, "#receipt-extended text")],
                         ["extended item 0x41: on"])
        self.settled()
        self.screenshot("edited")

    def test_3_review_shows_each_field(self):
        self.element("#review").click()
        port = self.sims["kitchen"]["port"]
        self.wait(lambda: self.text("#review-text").startswith("kitchen"), "the review")
        self.assertEqual(self.text("#review-text").split("\n"), [
            "kitchen (%s): differs" % port,
            "  cutSetting: 258 \u2192 300",
            "  top.alignment: 1 \u2192 2",
            '  bottom: null \u2192 {"keyCode1":67,"keyCode2":68,"alignment":0}',
            "  extended41: false \u2192 true",
        ])
        self.assertEqual(self.held("kitchen"), whole(START["kitchen"]))

    def test_4_apply_rises_to_the_outcome_and_reads_back(self):
        self.driver.execute_script("""
            window.seen = [];
            const bar = document.getElementById('apply-progress');
            new MutationObserver(() => window.seen.push(bar.value))
              .observe(bar, {attributes: true, attributeFilter: ['value']});""")
        self.element("#apply").click()
        self.wait(lambda: self.element("#apply-outcome").get_attribute("data-outcome") is not None, "the outcome")
        port = self.sims["kitchen"]["port"]
        self.assertEqual(self.text("#apply-outcome").split("\n"), [
            "kitchen (%s): changed" % port,
            "cutSetting: 258 \u2192 300",
            "top.alignment: 1 \u2192 2",
            'bottom: null \u2192 {"keyCode1":67,"keyCode2":68,"alignment":0}',
            "extended41: false \u2192 true",
        ])
        seen = self.driver.execute_script("return window.seen")
        self.assertEqual(seen[0], 0)
        self.assertEqual(seen[-1], 100)
        self.assertEqual(seen, sorted(seen), "the bar only rises")
        self.assertEqual(self.element("#apply-progress").get_attribute("value"), "100")
        desired = whole({"cutSetting": 300, "top": dict(LOGO_AB, alignment=2, lineCount=2),
                         "bottom": {"keyCode1": 67, "keyCode2": 68, "alignment": 0}, "extended41": True})
        self.assertEqual(self.held("kitchen"), desired)
        self.screenshot("applied")

        self.driver.refresh()
        self.wait(lambda: self.element("#printer-heading").text == "kitchen" and
                  self.element("#printer-body").is_displayed(), "the page again")
        self.wait(lambda: self.element("#cutSetting").get_attribute("value") == "300", "the values read back")
        self.assertEqual(Select(self.element("#top-alignment")).first_selected_option.text, "right")
        self.assertEqual(self.element("#bottom-keyCodes").get_attribute("value"), "CD")
        self.assertTrue(self.element("#extended41").is_selected())
        self.assertEqual(self.element("#receipt-top-logo rect").get_attribute("x"), LOGO_X["right"])
        # The outcome of the last apply is there after a reload too.
        self.wait(lambda: "kitchen (%s): changed" % port in self.text("#apply-outcome"), "the last outcome")

    def test_5_a_refused_value_shows_its_message_and_sends_nothing(self):
        before = self.log_size("kitchen")
        cases = [
            ("#cutSetting", "70000", "#error-cutSetting", "must be an integer from 0 to 65535, not 70000"),
            ("#top-lineCount", "256", "#error-top-lineCount", "must be an integer from 0 to 255, not 256"),
            ("#top-keyCodes", "ABC", "#error-top-keyCodes",
             '"ABC" is not a pair of key codes: give two characters (AB), two hex bytes (41,42) or none'),
        ]
        for field, typed, slot, message in cases:
            with self.subTest(field=field):
                kept = self.element(field).get_attribute("value")
                self.type_into(field, typed)
                self.wait(lambda: self.text(slot) == message, "the message beside " + field)
                self.assertEqual(self.element(field).get_attribute("aria-invalid"), "true")
                self.assertFalse(self.element("#apply").is_enabled())
                self.assertFalse(self.element("#review").is_enabled())
                self.element("#apply").click()
                self.type_into(field, kept)
                self.wait(lambda: self.text(slot) == "" and self.element("#apply").is_enabled(), "the field mended")
        time.sleep(0.5)
        self.assertEqual(self.log_size("kitchen"), before, "nothing reached the printer")
        self.type_into("#cutSetting", "70000")
        self.wait(lambda: self.text("#error-cutSetting") != "", "the message")
        self.screenshot("refused")
        self.element("#revert").click()

    def test_6_backup_and_restore(self):
        self.open_printer("kitchen")
        downloads = os.path.join(self.work, "downloads")
        self.element("#backup").click()
        path = os.path.join(downloads, "kitchen.json")
        self.wait(lambda: os.path.exists(path) and os.path.getsize(path) > 0, "the backup", 15)
        with open(path, encoding="utf-8") as f:
            self.assertEqual(json.load(f), self.held("kitchen"))

        restore = os.path.join(self.work, "restore.json")
        with open(restore, "w", encoding="utf-8") as f:
            json.dump({"schema": 1, "cutSetting": 77, "top": {"alignment": 0}}, f)
        self.element("#restore-file").send_keys(restore)
        port = self.sims["kitchen"]["port"]
        self.wait(lambda: self.text("#review-text").startswith("kitchen"), "the restore's review")
        self.assertEqual(self.text("#review-text").split("\n"), [
            "kitchen (%s): differs" % port, "  cutSetting: 300 \u2192 77", "  top.alignment: 2 \u2192 0"])
        self.assertEqual(self.element("#cutSetting").get_attribute("value"), "77")
        self.assertEqual(self.element("#receipt-top-logo rect").get_attribute("x"), LOGO_X["left"])
        self.settled()
        self.element("#apply").click()
        self.wait(lambda: self.element("#apply-outcome").get_attribute("data-outcome") == "changed", "the outcome")
        self.assertEqual(self.held("kitchen")["cutSetting"], 77)
        self.assertEqual(self.held("kitchen")["top"], dict(LOGO_AB, alignment=0, lineCount=2))

    def test_7_fleet_brought_in_line(self):
        self.element("#show-fleet").click()
        Select(self.element("#fleet-reference")).select_by_value("printer:bar")
        self.element("#fleet-compare").click()
        self.wait(lambda: self.element("#fleet-table").is_displayed(), "the comparison")
        rows = {r.get_attribute("data-id"): r for r in self.driver.find_elements(By.CSS_SELECTOR, "#fleet-table tbody tr")}
        self.assertEqual(list(rows), ["kitchen", "bar", "till", "dead"])
        self.assertEqual({k: r.get_attribute("data-state") for k, r in rows.items()},
                         {"kitchen": "differs", "bar": "same", "till": "differs", "dead": "failed"})
        self.assertEqual(rows["till"].find_element(By.CSS_SELECTOR, ".fields-cell").text.split("\n"), [
            "cutSetting: 3 \u2192 258",
            'top: null \u2192 {"keyCode1":65,"keyCode2":66,"alignment":1,"lineCount":2}',
            'bottom: {"keyCode1":32,"keyCode2":33,"alignment":2} \u2192 null',
            "extended43: true \u2192 false",
        ])
        self.assertEqual(self.text("#fleet-summary"), "4 printers: 1 same, 2 differ, 1 failed")
        picked = {k: r.find_element(By.CSS_SELECTOR, "input").is_selected() for k, r in rows.items()}
        self.assertEqual(picked, {"kitchen": True, "bar": False, "till": True, "dead": False})
        rows["bar"].find_element(By.CSS_SELECTOR, "input").click()
        self.screenshot("fleet")

        self.element("#fleet-apply").click()
        self.wait(lambda: self.text("#fleet-summary").startswith("3 printers:"), "the fleet's summary", 20)
        self.assertEqual(self.text("#fleet-summary"), "3 printers: 1 unchanged, 2 changed, 0 failed")
        self.assertEqual({k: r.get_attribute("data-outcome") for k, r in rows.items()},
                         {"kitchen": "changed", "bar": "unchanged", "till": "changed", "dead": None})
        self.assertEqual(rows["till"].find_element(By.CSS_SELECTOR, "progress").get_attribute("value"), "100")
        # One request to the fleet endpoint, naming the selected printers in the table's order.
        requested = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name)")
        self.assertEqual([r.split("/api/v1/")[1] for r in requested if "/api/v1/fleet/apply" in r],
                         ["fleet/apply?printer=kitchen&printer=bar&printer=till"])
        for name in START:
            self.assertEqual(self.held(name), whole(START["bar"]), name)
        self.element("#fleet-compare").click()
        self.wait(lambda: self.text("#fleet-summary") == "4 printers: 3 same, 0 differ, 1 failed", "all in line")
        self.screenshot("fleet-in-line")

        # A document from a file as the reference: compared, not applied.
        reference = os.path.join(self.work, "reference.json")
        with open(reference, "w", encoding="utf-8") as f:
            json.dump({"schema": 1, "extended42": True}, f)
        self.element("#fleet-file").send_keys(reference)
        self.wait(lambda: Select(self.element("#fleet-reference")).first_selected_option.text
                  == "document reference.json", "the document as the reference")
        self.element("#fleet-compare").click()
        self.wait(lambda: self.text("#fleet-summary") == "4 printers: 0 same, 3 differ, 1 failed", "the comparison")
        self.assertEqual([r.find_element(By.CSS_SELECTOR, ".fields-cell").text
                          for r in self.driver.find_elements(By.CSS_SELECTOR, "#fleet-table tbody tr")],
                         ["extended42: false \u2192 true"] * 3 + [""])

        # The page as the README shows it: a printer with both logos drawn.
        self.element("#show-printers").click()
        self.open_printer("till")
        self.element("#bottom-present").click()
        self.type_into("#bottom-keyCodes", "CD")
        Select(self.element("#bottom-alignment")).select_by_visible_text("right")
        self.element("#extended41").click()
        self.settled()
        self.element("#review").click()
        self.wait(lambda: self.text("#review-text").startswith("till"), "the review")
        self.driver.execute_script("window.scrollTo(0, 0)")
        self.screenshot("serve")

    def test_8_nothing_refused_by_the_content_security_policy(self):
        # The server allows only the page's own files: no inline script or style, no eval.
        refused = [e["message"] for e in self.driver.get_log("browser")
                   if "Content Security Policy" in e["message"] or "Refused to" in e["message"]]
        self.assertEqual(refused, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
