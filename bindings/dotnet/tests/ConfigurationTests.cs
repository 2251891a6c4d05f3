// The safe calls against libautocut-config and autocut-sim, over TCP and the
// pseudo-terminal: read, diff, apply, dry runs, stops, refused documents and
// addresses; and the document class alone.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using Autocut;
using NUnit.Framework;

namespace Autocut.Tests
{
    /// <summary>Calls the action with each report, on the caller's thread.</summary>
    sealed class Reports : IProgress<int>
    {
        readonly Action<int> action;
        public readonly List<int> Seen = new List<int>();

        public Reports(Action<int> action = null) { this.action = action; }

        public void Report(int percent)
        {
            Seen.Add(percent);
            if (action != null) action(percent);
        }
    }

    static class Documents
    {
        // What the simulator holds when a test starts, as the library writes it.
        public const string Seed = "{\"schema\":1,\"cutSetting\":3," +
                                   "\"top\":{\"keyCode1\":32,\"keyCode2\":33,\"alignment\":1,\"lineCount\":5}," +
                                   "\"bottom\":{\"keyCode1\":65,\"keyCode2\":0,\"alignment\":2}," +
                                   "\"extended30\":true,\"extended40\":false,\"extended41\":true,\"extended42\":false,\"extended43\":true}";

        /// <summary>The seed with the fields of a partial document (its members, without schema).</summary>
        public static string SeedWith(string members)
        {
            var document = ConfigurationDocument.Parse(Seed);
            ConfigurationDocument change = ConfigurationDocument.Parse("{\"schema\":1" + (members == "{}" ? "" : "," + members.Substring(1, members.Length - 2)) + "}");
            if (change.CutSetting != null) document.CutSetting = change.CutSetting;
            if (change.TopGiven) document.Top = change.Top;
            if (change.BottomGiven) document.Bottom = change.Bottom;
            if (change.Extended40 != null) document.Extended40 = change.Extended40;
            return document.ToJson();
        }
    }

    [TestFixture("tcp")]
    [TestFixture("pty")]
    public class SafeCalls
    {
        readonly string transport;
        Sim sim;
        PrinterPort port;
        Printer printer;

        public SafeCalls(string transport) { this.transport = transport; }

        [SetUp]
        public void StartPrinter()
        {
            sim = new Sim(pty: true);
            port = PrinterPort.Open(sim.Address(transport));
            printer = new Printer(port);
        }

        [TearDown]
        public void StopPrinter()
        {
            printer.Dispose();
            port.Dispose();
            sim.Dispose();
        }

        [Test]
        public void GetConfigurationReadsTheWholeDocument()
        {
            Assert.AreEqual(Documents.Seed, printer.GetConfiguration().ToJson());
            Assert.AreEqual(Documents.Seed, ConfigurationDocument.Parse(printer.GetConfigurationJson()).ToJson());
        }

        static IEnumerable<TestCaseData> CutSettings()
        {
            yield return new TestCaseData(new Func<Printer, ApplyResult>(p => p.Apply(new ConfigurationDocument { CutSetting = 258 })))
                .SetName("typed");
            yield return new TestCaseData(new Func<Printer, ApplyResult>(p => p.Apply("{\"schema\": 1, \"cutSetting\": 258}")))
                .SetName("JSON");
        }

        [TestCaseSource("CutSettings")]
        public void ApplyingTheCutSettingKeepsTheLogos(Func<Printer, ApplyResult> apply)
        {
            ApplyResult result = apply(printer);
            Assert.AreEqual(new object[] { "changed", "RESULT_OK", 1, false },
                            new object[] { result.Outcome, result.Result, result.Code, result.MayBeInSettingMode });
            Assert.AreEqual(new[] { "cutSetting: 3 -> 258" }, result.Changes.Select(c => c.ToString()).ToArray());
            CollectionAssert.IsEmpty(result.Unmet.Concat(result.AtRisk).Concat(result.Cleared.Select(c => c.Field)));
            string expected = Documents.SeedWith("{\"cutSetting\":258}");
            Assert.AreEqual(expected, result.Configuration.ToJson());
            // Read back on their own, the logos are as they were.
            Assert.AreEqual(LogoValue.Text(LogoValue.Of(0x20, 0x21, 1, 5)), LogoValue.Text(printer.GetAutoCutTopLogoSettingValue()));
            Assert.AreEqual(LogoValue.Text(LogoValue.Of(0x41, 0, 2)), LogoValue.Text(printer.GetAutoCutBottomLogoSettingValue()));
            Assert.AreEqual("unchanged", printer.Apply(new ConfigurationDocument { CutSetting = 258 }).Outcome);
        }

        [Test]
        public void ADryRunPlansAndWritesNothing()
        {
            var reports = new Reports();
            ApplyResult result = printer.Apply(new ConfigurationDocument { CutSetting = 258, Top = null }, dryRun: true, progress: reports);
            Assert.AreEqual("planned", result.Outcome);
            Assert.AreEqual(new[] { "cutSetting: 3 -> 258", "top: " + ConfigurationDocument.Parse(Documents.Seed).Top + " -> null" },
                            result.Changes.Select(c => c.ToString()).ToArray());
            StringAssert.Contains("\"plan\":[", result.Json);
            Assert.AreEqual(Documents.Seed, printer.GetConfiguration().ToJson());
        }

        [Test]
        public void DiffSaysWhatDiffersAndWritesNothing()
        {
            DiffResult diff = printer.Diff(new ConfigurationDocument { CutSetting = 258, Top = new Logo { Alignment = 2 }, Extended30 = true });
            Assert.IsTrue(diff.Differs);
            Assert.AreEqual(new[] { "cutSetting: 3 -> 258", "top.alignment: 1 -> 2" }, diff.Changes.Select(c => c.ToString()).ToArray());
            Assert.AreEqual(Documents.Seed, printer.GetConfiguration().ToJson());
            DiffResult same = printer.Diff(printer.GetConfigurationJson());
            Assert.IsFalse(same.Differs);
            CollectionAssert.IsEmpty(same.Changes);
        }

        [TestCase("{\"schema\":1,\"cutsetting\":3}", "cutsetting: unknown field")]
        [TestCase("{\"schema\":1,\"top\":{\"alignment\":3}}", "top.alignment: must be an integer from 0 to 2, not 3")]
        [TestCase("{\"schema\":2,\"cutSetting\":3}", "schema: must be 1, not 2")]
        [TestCase("{\"schema\":1,\"cutSetting\":", "not JSON")]
        public void ABadDocumentGivesTheDocumentErrorAndChangesNothing(string document, string reason)
        {
            foreach (Action call in new Action[] { () => printer.Apply(document), () => printer.Diff(document) })
            {
                var thrown = Assert.Throws<ConfigurationDocumentException>(() => call());
                Assert.AreEqual(ResultCode.ErrDocument, thrown.Code);
                StringAssert.Contains(reason, thrown.Message);
            }
            Assert.AreEqual(Documents.Seed, printer.GetConfiguration().ToJson());
        }

        [Test]
        public void ADocumentWithANulIsRefusedBeforeTheLibrarySeesIt()
        {
            // The library would read {"schema":1} and apply it.
            var thrown = Assert.Throws<ArgumentException>(() => printer.Apply("{\"schema\":1}\0{\"cutSetting\":0}"));
            StringAssert.Contains("NUL character at offset 12", thrown.Message);
        }

        [Test]
        public void ProgressRisesFromZeroToOneHundred()
        {
            var reports = new Reports();
            printer.Apply(new ConfigurationDocument { CutSetting = 258 }, progress: reports);
            Assert.AreEqual(new[] { 0, 100 }, new[] { reports.Seen.First(), reports.Seen.Last() });
            CollectionAssert.IsOrdered(reports.Seen);
        }

        const string Cut = "{\"schema\":1,\"cutSetting\":258}";
        // Two units: setting 100 with both logos cleared by the same write, then item 40.
        const string TwoUnits = "{\"schema\":1,\"cutSetting\":258,\"top\":null,\"bottom\":null,\"extended40\":true}";

        // Nothing is sent; the one unit (setting 100 and the logos it clears
        // written back) is never cut; a plan of two ends after the first.
        [TestCase(Cut, false, "interrupted", "cutSetting", "{}", TestName = "BeforeTheRun")]
        [TestCase(Cut, true, "changed", "", "{\"cutSetting\":258}", TestName = "InsideTheOnlyUnit")]
        [TestCase(TwoUnits, true, "interrupted", "extended40", "{\"cutSetting\":258,\"top\":null,\"bottom\":null}",
                  TestName = "AfterTheFirstUnit")]
        public void AStopEndsTheRunBetweenUnitsNeverInsideOne(string desired, bool fromProgress, string ended, string unmet, string held)
        {
            using (var stop = new CancellationTokenSource())
            {
                if (!fromProgress) stop.Cancel();
                var reports = new Reports(percent => { if (percent > 0) stop.Cancel(); });
                ApplyResult outcome;
                if (ended == "interrupted")
                {
                    var thrown = Assert.Throws<AutocutException>(() => printer.Apply(desired, token: stop.Token, progress: reports));
                    Assert.AreEqual(ResultCode.ErrInterrupted, thrown.Code);
                    outcome = thrown.Outcome;
                }
                else
                {
                    outcome = printer.Apply(desired, token: stop.Token, progress: reports);
                }
                Assert.AreEqual(ended, outcome.Outcome);
                Assert.AreEqual(unmet, string.Join(",", outcome.Unmet));
                CollectionAssert.IsEmpty(outcome.Cleared);
                CollectionAssert.IsEmpty(outcome.AtRisk);
                Assert.IsFalse(outcome.MayBeInSettingMode);
                string expected = Documents.SeedWith(held);
                Assert.AreEqual(expected, outcome.Configuration.ToJson());
                Assert.AreEqual(expected, printer.GetConfiguration().ToJson());
            }
        }

        [Test]
        public void AnOpenedPortServesTheRawExportsToo()
        {
            ushort value;
            printer.GetAutomaticPaperCutSetting(Select.All, out value);
            Assert.AreEqual(3, value);
        }
    }

    [TestFixture]
    public class PortsByAddress
    {
        [Test]
        public void AClosedTcpPortSaysConnectionRefused()
        {
            int closed;
            using (var sim = new Sim()) closed = sim.Port;
            using (PrinterPort port = PrinterPort.Open("tcp://127.0.0.1:" + closed, 300))
            using (var printer = new Printer(port))
            {
                var read = Assert.Throws<AutocutException>(() => printer.GetConfiguration());
                Assert.AreEqual(ResultCode.ErrPort60, read.Code);
                StringAssert.Contains("Connection refused", read.Detail);
                StringAssert.Contains(read.Meaning, read.Message);
                StringAssert.Contains("Connection refused", read.Message);
                var apply = Assert.Throws<AutocutException>(() => printer.Apply(new ConfigurationDocument { CutSetting = 1 }));
                StringAssert.Contains("Connection refused", apply.Message);
                Assert.AreEqual("failed", apply.Outcome.Outcome);
                Assert.AreEqual(new[] { "cutSetting" }, apply.Outcome.Unmet.ToArray());
            }
        }

        [TestCase("lpt1:", "expected tcp://HOST[:PORT], serial:DEVICE[?OPTIONS] or usb:[VID:PID[/SERIAL]|PATH]")]
        [TestCase("tcp://", "no host")]
        [TestCase("serial:/dev/null?baud=abc", "unsupported baud rate abc")]
        public void AnAddressTheLibraryCannotOpenIsRefused(string address, string reason)
        {
            var thrown = Assert.Throws<ArgumentException>(() => PrinterPort.Open(address));
            StringAssert.StartsWith("bad port address \"" + address + "\": " + reason, thrown.Message);
        }

        [Test]
        public void APrinterOnADisposedPortKeepsItUntilItIsDisposed()
        {
            using (var sim = new Sim())
            {
                PrinterPort port = PrinterPort.Open("tcp://127.0.0.1:" + sim.Port);
                using (var printer = new Printer(port))
                {
                    port.Dispose();
                    Assert.AreEqual(3, printer.GetConfiguration().CutSetting);
                }
                Assert.Throws<ObjectDisposedException>(() => new Printer(port));
            }
        }
    }

    [TestFixture]
    public class TheDocument
    {
        [TestCase("{\"schema\":1}")]
        [TestCase("{\"schema\":1,\"cutSetting\":65535}")]
        [TestCase("{\"schema\":1,\"top\":null,\"bottom\":{\"alignment\":2}}")]
        [TestCase("{\"schema\":1,\"top\":{\"keyCode1\":0,\"keyCode2\":66},\"extended43\":false}")]
        [TestCase(Documents.Seed)]
        public void ADocumentReadsAndWritesAsItStands(string json)
        {
            Assert.AreEqual(json, ConfigurationDocument.Parse(json).ToJson());
        }

        [TestCase("{\r\n  \"schema\" : 1,\n\t\"cutSetting\": 2.00e2 ,\"top\" :null\r\n}\n", "{\"schema\":1,\"cutSetting\":200,\"top\":null}")]
        [TestCase("{\"sch\\u0065ma\":1,\"extended30\":false}", "{\"schema\":1,\"extended30\":false}")]
        [TestCase("{\"schema\":1e0,\"bottom\":{\"keyCode1\":-0,\"alignment\":1.0}}", "{\"schema\":1,\"bottom\":{\"keyCode1\":0,\"alignment\":1}}")]
        // Numbers by their exact value: trailing zeros past a decimal's 28 digits, exponents past its range.
        [TestCase("{\"schema\":10e-1,\"cutSetting\":65535.000000000000000000000000000000e0,\"top\":{\"keyCode1\":0e999999999," +
                  "\"keyCode2\":-0.0,\"alignment\":0.2e1,\"lineCount\":0.255E+3}}",
                  "{\"schema\":1,\"cutSetting\":65535,\"top\":{\"keyCode1\":0,\"keyCode2\":0,\"alignment\":2,\"lineCount\":255}}")]
        [TestCase("{\"schema\":1,\"cutSetting\":6553500000000000000000000000000000e-29,\"bottom\":{\"alignment\":-2147483648e0}}",
                  "{\"schema\":1,\"cutSetting\":65535,\"bottom\":{\"alignment\":-2147483648}}")]
        [TestCase("{\"schema\":1,\"cutSetting\":1e0000000000000000000001}", "{\"schema\":1,\"cutSetting\":10}")]
        public void AnyLayoutOfTheSameJsonReadsAsOneDocument(string json, string written)
        {
            Assert.AreEqual(written, ConfigurationDocument.Parse(json).ToJson());
        }

        [Test]
        public void AFieldIsGivenOnceAssignedAndNotBefore()
        {
            var document = new ConfigurationDocument { Top = null, Extended41 = true };
            Assert.AreEqual("{\"schema\":1,\"top\":null,\"extended41\":true}", document.ToJson());
            document.TopGiven = false;
            Assert.AreEqual("{\"schema\":1,\"extended41\":true}", document.ToJson());
        }

        [TestCase("{\"schema\":1,\"cutsetting\":3}", "cutsetting: unknown field")]
        [TestCase("{\"schema\":1,\"top\":{\"keycode1\":3}}", "top.keycode1: unknown field")]
        [TestCase("{\"cutSetting\":3}", "schema: missing")]
        [TestCase("{\"schema\":2}", "schema: must be an integer from 1 to 1, not 2")]
        [TestCase("{\"schema\":1,\"cutSetting\":65536}", "cutSetting: must be an integer from 0 to 65535, not 65536")]
        [TestCase("{\"schema\":1,\"cutSetting\":2.5}", "cutSetting: must be an integer from 0 to 65535, not 2.5")]
        [TestCase("{\"schema\":1,\"cutSetting\":12345678901234567890}", "cutSetting: must be an integer from 0 to 65535, not 12345678901234567890")]
        [TestCase("{\"schema\":1,\"cutSetting\":123456789012345678901234567890}", "cutSetting: must be an integer from 0 to 65535, not 123456789012345678901234567890")]
        [TestCase("{\"schema\":1,\"cutSetting\":1234567890123456789012345678901234567890123}",
                  "cutSetting: must be an integer from 0 to 65535, not 1234567890123456789012345678901234567...")]
        // no decimal or double rounds a number into an integer or into range
        [TestCase("{\"schema\":1,\"cutSetting\":1e-40}", "cutSetting: must be an integer from 0 to 65535, not 1e-40")]
        [TestCase("{\"schema\":1,\"cutSetting\":1e-400}", "cutSetting: must be an integer from 0 to 65535, not 1e-400")]
        [TestCase("{\"schema\":1,\"cutSetting\":-1e-999999999}", "cutSetting: must be an integer from 0 to 65535, not -1e-999999999")]
        [TestCase("{\"schema\":1,\"cutSetting\":65535.00000000000000000000000001}",
                  "cutSetting: must be an integer from 0 to 65535, not 65535.00000000000000000000000001")]
        [TestCase("{\"schema\":1,\"cutSetting\":6.55350000000000000000000000001e4}",
                  "cutSetting: must be an integer from 0 to 65535, not 6.55350000000000000000000000001e4")]
        [TestCase("{\"schema\":1.0000000000000000000000000001}", "schema: must be an integer from 1 to 1, not 1.0000000000000000000000000001")]
        [TestCase("{\"schema\":1,\"cutSetting\":6.5536e4}", "cutSetting: must be an integer from 0 to 65535, not 65536")]
        [TestCase("{\"schema\":1,\"cutSetting\":-1E0}", "cutSetting: must be an integer from 0 to 65535, not -1")]
        [TestCase("{\"schema\":1,\"bottom\":{\"alignment\":-2147483649}}", "bottom.alignment: must be an integer from -2147483648 to 2147483647, not -2147483649")]
        [TestCase("{\"schema\":1,\"cutSetting\":1e19}", "cutSetting: must be an integer from 0 to 65535, not 1e19")]
        [TestCase("{\"schema\":1,\"cutSetting\":1e400}", "cutSetting: must be an integer from 0 to 65535, not 1e400")]
        [TestCase("{\"schema\":1,\"cutSetting\":-1e999999999}", "cutSetting: must be an integer from 0 to 65535, not -1e999999999")]
        [TestCase("{\"schema\":1,\"cutSetting\":1e1000000000}", "cutSetting: must be an integer from 0 to 65535, not 1e1000000000")]
        [TestCase("{\"schema\":1,\"top\":[1e400]}", "top: must be an object, not an array")]
        [TestCase("{\"schema\":1,\"extended30\":1}", "extended30: must be true or false, not 1")]
        [TestCase("{\"schema\":1,\"top\":3}", "top: must be an object, not 3")]
        [TestCase("[1]", "document: not a JSON object")]
        // cut short
        [TestCase("", "document: not JSON: the text holds no value at offset 0")]
        [TestCase(" \n", "document: not JSON: the text holds no value at offset 2")]
        [TestCase("{", "document: not JSON: the text ends inside an object at offset 1")]
        [TestCase("{\"schema\":1,\"cutSetting\":3", "document: not JSON: the text ends inside an object at offset 26")]
        [TestCase("{\"schema\":1,\"top\":{\"keyCode1\":3}", "document: not JSON: the text ends inside an object at offset 32")]
        [TestCase("{\"schema\":1,\"top\":[1", "document: not JSON: the text ends inside an array at offset 20")]
        [TestCase("{\"schema\":1,\"top\":\"ab", "document: not JSON: Unterminated string. Expected delimiter: \" at offset 21")]
        // more after the value
        [TestCase("{\"schema\":1} {}", "document: not JSON: more after the value at offset 13")]
        [TestCase("{\"schema\":1}}", "document: not JSON: more after the value at offset 12")]
        [TestCase("{\"schema\":1}\n/* a comment */", "document: not JSON: more after the value at offset 13")]
        [TestCase("{\"schema\":1}\u00a0", "document: not JSON: more after the value at offset 12")]
        // a key given twice, at any depth and on any line
        [TestCase("{\"schema\":1,\"schema\":1}", "document: not JSON: the key \"schema\" given twice at offset 12")]
        [TestCase("{\r\n\"schema\":1,\n\"top\":{\"keyCode1\":1, \"key\\u0043ode1\":2}}", "document: not JSON: the key \"keyCode1\" given twice at offset 36")]
        // what JSON is not
        [TestCase("{'schema':1}", "document: not JSON: ''' where a key belongs at offset 1")]
        [TestCase("{\"schema\":1,\"top\":'x'}", "document: not JSON: ''' where a value belongs at offset 18")]
        [TestCase("{schema:1}", "document: not JSON: 's' where a key belongs at offset 1")]
        [TestCase("{\"schema\":1,\"cutSetting\":010}", "document: not JSON: 010 is not a JSON number at offset 25")]
        [TestCase("{\"schema\":1,\"cutSetting\":0x10}", "document: not JSON: 0x10 is not a JSON number at offset 25")]
        [TestCase("{\"schema\":1,\"cutSetting\":.5}", "document: not JSON: .5 is not a JSON number at offset 25")]
        [TestCase("{\"schema\":1,\"cutSetting\":5.}", "document: not JSON: 5. is not a JSON number at offset 25")]
        [TestCase("{\"schema\":1,\"cutSetting\":1e400 2}", "document: not JSON: After parsing a value an unexpected character was encountered: 2 at offset 31")]
        [TestCase("{\"schema\":1,\"cutSetting\":1e400.5}", "document: not JSON: 1e400.5 is not a JSON number at offset 25")]
        [TestCase("{\"schema\":1,\"cutSetting\":1e4.5}", "document: not JSON: 1e4.5 is not a JSON number at offset 25")]
        [TestCase("{\"schema\":1,\"cutSetting\":-}", "document: not JSON: - is not a JSON number at offset 25")]
        [TestCase("{\"schema\":1,\"cutSetting\":+5}", "document: not JSON: Unexpected character encountered while parsing value: + at offset 25")]
        [TestCase("{\"schema\":1,\"cutSetting\":NaN}", "document: not JSON: Cannot read NaN as a decimal")]
        [TestCase("{\"schema\":1,\"extended30\":True}", "document: not JSON: Unexpected character encountered while parsing value: T at offset 25")]
        [TestCase("{\"schema\":1,}", "document: not JSON: a comma before '}' at offset 11")]
        [TestCase("{\"schema\":1,\"top\":[1,]}", "document: not JSON: a comma before ']' at offset 20")]
        [TestCase("{\"schema\":1,\"top\":[1,,2]}", "document: not JSON: nothing where a value belongs at offset 21")]
        [TestCase("{\"schema\":1,\"top\":undefined}", "document: not JSON: 'undefined' where a value belongs at offset 18")]
        [TestCase("{\"schema\":1,\"top\":new Date(1)}", "document: not JSON: 'new Date(' where a value belongs at offset 18")]
        [TestCase("{\"schema\":1, /* c */ \"cutSetting\":3}", "document: not JSON: '/* c */' where a key belongs at offset 13")]
        [TestCase("{\"schema\":1,\"top\":\"a\tb\"}", "document: not JSON: a control character inside a string at offset 20")]
        [TestCase("{\"schema\":1,\"top\":\"a\nb\"}", "document: not JSON: a control character inside a string at offset 20")]
        [TestCase("{\"schema\":1,\u00a0\"cutSetting\":3}", "document: not JSON: a character that is not JSON whitespace (U+00A0) at offset 12")]
        public void ATextThatIsNoDocumentIsRefusedByName(string json, string message)
        {
            StringAssert.StartsWith(message, Assert.Throws<FormatException>(() => ConfigurationDocument.Parse(json)).Message);
        }

        [TestCase(63, "top: must be an object, not an array")]
        [TestCase(64, "document: not JSON: The reader's MaxDepth of 64 has been exceeded at offset 82")]
        public void NestingIsBounded(int arrays, string message)
        {
            string json = "{\"schema\":1,\"top\":" + new string('[', arrays) + new string(']', arrays) + "}";
            StringAssert.StartsWith(message, Assert.Throws<FormatException>(() => ConfigurationDocument.Parse(json)).Message);
        }
    }
}
