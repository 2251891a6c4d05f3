// The C# binding against libautocut and autocut-sim: every export, progress
// reports, failures, and garbage collections in the middle of operations.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text.RegularExpressions;
using Autocut;
using NUnit.Framework;

namespace Autocut.Tests
{
    /// <summary>autocut-sim on a free loopback port (and a pseudo-terminal, when
    /// asked for), started for one test.</summary>
    sealed class Sim : IDisposable
    {
        // What the printer holds when a test starts (key codes 0x20 0x21 and 0x41 0x00).
        const string Seed = "{\"customized\": {\"100\": 3}," +
                            " \"top\": {\"keyCode1\": 32, \"keyCode2\": 33, \"alignment\": 1, \"lineCount\": 5}," +
                            " \"bottom\": {\"keyCode1\": 65, \"keyCode2\": 0, \"alignment\": 2}," +
                            " \"extended\": {\"30\": 1, \"40\": 0, \"41\": 1, \"42\": 0, \"43\": 1}}";
        readonly Process process;
        readonly string directory;

        public Sim(string faults = null, bool pty = false)
        {
            directory = Path.Combine(Path.GetTempPath(), "autocut-dotnet-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(directory);
            StatePath = Path.Combine(directory, "printer.json");
            File.WriteAllText(StatePath, Seed);
            string program = Environment.GetEnvironmentVariable("AUTOCUT_SIM") ?? "autocut-sim";
            string arguments = "--listen 127.0.0.1:0 --state \"" + StatePath + "\"" + (faults != null ? " --faults " + faults : "") +
                               (pty ? " --pty" : "");
            process = Process.Start(new ProcessStartInfo(program, arguments) { UseShellExecute = false, RedirectStandardOutput = true });
            // One line for each link it serves, in either order.
            string said = "";
            for (int i = 0; i < (pty ? 2 : 1); ++i) said += (process.StandardOutput.ReadLine() ?? "") + "\n";
            Match bound = Regex.Match(said, @"^listening on 127\.0\.0\.1:(\d+)$", RegexOptions.Multiline);
            Match device = Regex.Match(said, @"^pty (\S+)$", RegexOptions.Multiline);
            if (!bound.Success || (pty && !device.Success))
            {
                Dispose();
                throw new InvalidOperationException(program + " did not start: \"" + said + "\"");
            }
            Port = int.Parse(bound.Groups[1].Value);
            Device = pty ? device.Groups[1].Value : null;
        }

        public int Port { get; private set; }
        /// <summary>The pseudo-terminal's device, or null.</summary>
        public string Device { get; private set; }

        /// <summary>The address of the printer over "tcp" or "pty", as PrinterPort.Open takes it.</summary>
        public string Address(string transport)
        {
            return transport == "tcp" ? "tcp://127.0.0.1:" + Port : "serial:" + Device;
        }
        public string StatePath { get; private set; }

        public Printer Open(int timeoutMs = 3000)
        {
            return new Printer(new TcpPrinterPort("127.0.0.1", Port, timeoutMs));
        }

        /// <summary>Stops the printer and gives what it saved. Read something back
        /// first: only a reply shows that the printer has taken every command.</summary>
        public string FinalState()
        {
            Stop();
            return File.ReadAllText(StatePath);
        }

        public void Stop()
        {
            if (process.HasExited) return;
            // SIGTERM: the printer finishes the command in hand, saving its state, before it stops.
            Mono.Unix.Native.Syscall.kill(process.Id, Mono.Unix.Native.Signum.SIGTERM);
            if (!process.WaitForExit(10000)) process.Kill();
            process.WaitForExit();
        }

        public void Dispose()
        {
            Stop();
            process.Dispose();
            Directory.Delete(directory, true);
        }
    }

    static class LogoValue
    {
        public static LogoSettingValue Of(byte key1, byte key2, int alignment, byte lines = 0)
        {
            return new LogoSettingValue(key1, key2, alignment, lines);
        }

        public static string Text(LogoSettingValue logo) { return logo.ToString(); }
    }

    [TestFixture]
    public class Records
    {
        static readonly string HeaderPath = Environment.GetEnvironmentVariable("AUTOCUT_HEADER") ?? "autocut.h";
        static readonly string Header = File.ReadAllText(HeaderPath);
        // The configuration library's own result codes, beside the library's.
        static readonly string ConfigHeader = File.ReadAllText(Path.Combine(Path.GetDirectoryName(Path.GetFullPath(HeaderPath)), "config.h"));

        [TestCase(typeof(LogoSettingValue), 12)]
        [TestCase(typeof(AutoCutLogoSetting), 48)]
        public void SizesAreTheHeaders(Type record, int size)
        {
            Assert.AreEqual(size, System.Runtime.InteropServices.Marshal.SizeOf(record));
        }

        [TestCase(typeof(LogoSettingValue), "KeyCode1", 0)]
        [TestCase(typeof(LogoSettingValue), "KeyCode2", 1)]
        [TestCase(typeof(LogoSettingValue), "Alignment", 4)]
        [TestCase(typeof(LogoSettingValue), "LineCount", 8)]
        [TestCase(typeof(AutoCutLogoSetting), "Bottom", 12)]
        [TestCase(typeof(AutoCutLogoSetting), "Extended41", 24)]
        [TestCase(typeof(AutoCutLogoSetting), "Extended40", 28)]
        [TestCase(typeof(AutoCutLogoSetting), "Extended30", 32)]
        [TestCase(typeof(AutoCutLogoSetting), "Extended42", 36)]
        [TestCase(typeof(AutoCutLogoSetting), "Extended43", 40)]
        [TestCase(typeof(AutoCutLogoSetting), "SelectMask", 44)]
        public void OffsetsAreTheHeaders(Type record, string field, int offset)
        {
            Assert.AreEqual(offset, System.Runtime.InteropServices.Marshal.OffsetOf(record, field).ToInt32());
        }

        static string Camel(string upper)
        {
            // ERR_PORT_5000 -> ErrPort5000, RESULT_OK -> Ok
            if (upper == "RESULT_OK") return "Ok";
            return string.Concat(upper.Split('_').Select(w => w.Substring(0, 1) + w.Substring(1).ToLowerInvariant()));
        }

        [Test]
        public void ResultCodesAreTheHeaders()
        {
            var declared = Regex.Matches(Header + ConfigHeader, @"^\s+((?:RESULT|ERR)_\w+) = (-?\d+),?\s", RegexOptions.Multiline)
                .Cast<Match>().ToDictionary(m => Camel(m.Groups[1].Value), m => int.Parse(m.Groups[2].Value));
            var bound = Enum.GetValues(typeof(ResultCode)).Cast<ResultCode>().ToDictionary(c => c.ToString(), c => (int)c);
            CollectionAssert.AreEquivalent(declared, bound);
            foreach (ResultCode code in bound.Keys.Select(k => (ResultCode)Enum.Parse(typeof(ResultCode), k)))
                StringAssert.DoesNotContain("does not know", AutocutException.MeaningOf(code));
        }

        [Test]
        public void PortStatusesAreTheHeaders()
        {
            var declared = Regex.Matches(Header, @"#define PORT_(\w+) \(\(PortStatus\)0x([0-9A-Fa-f]+)u\)")
                .Cast<Match>().ToDictionary(m => Camel(m.Groups[1].Value),
                                            m => Convert.ToUInt32(m.Groups[2].Value, 16));
            var bound = Enum.GetValues(typeof(PortStatus)).Cast<PortStatus>().ToDictionary(s => s.ToString(), s => (uint)s);
            CollectionAssert.AreEquivalent(declared, bound);
        }

        [TestCase("AUTOCUT_DEF", typeof(NativeMethods), 11)]
        [TestCase("AUTOCUT_CONFIG_DEF", typeof(ConfigurationNativeMethods), 5)]
        public void ExportsAreTheDefFiles(string variable, Type imports, int count)
        {
            // The .def, the linker's list: "    Name @ordinal" under EXPORTS.
            var listed = Regex.Matches(File.ReadAllText(Environment.GetEnvironmentVariable(variable)),
                                       @"^\s+(\w+)\s+@\d+", RegexOptions.Multiline)
                .Cast<Match>().Select(m => m.Groups[1].Value).ToList();
            var bound = imports.GetMethods(BindingFlags.Public | BindingFlags.Static)
                .SelectMany(m => m.GetCustomAttributes(typeof(DllImportAttribute), false).Cast<DllImportAttribute>())
                .Select(a => a.EntryPoint).ToList();
            Assert.AreEqual(count, listed.Count);
            CollectionAssert.AreEquivalent(listed, bound);
        }
    }

    [TestFixture]
    public class AgainstTheSimulator
    {
        Sim sim;

        [SetUp]
        public void StartPrinter() { sim = new Sim(); }

        [TearDown]
        public void StopPrinter() { sim.Dispose(); }

        [Test]
        public void ReadsGiveWhatThePrinterHolds()
        {
            using (Printer printer = sim.Open())
            {
                ushort value;
                AutoCutLogoSetting setting = printer.GetAutomaticPaperCutSetting(Select.All, out value);
                Assert.AreEqual(3, value);
                Assert.AreEqual(LogoValue.Text(LogoValue.Of(0x20, 0x21, 1, 5)), LogoValue.Text(setting.Top));
                Assert.AreEqual(LogoValue.Text(LogoValue.Of(0x41, 0x00, 2)), LogoValue.Text(setting.Bottom));
                CollectionAssert.AreEqual(new[] { 1, 0, 1, 0, 1 },
                    new[] { setting.Extended30, setting.Extended40, setting.Extended41, setting.Extended42, setting.Extended43 });
                Assert.AreEqual(Select.All, setting.SelectMask);
                Assert.AreEqual(LogoValue.Text(LogoValue.Of(0x20, 0x21, 1, 5)), LogoValue.Text(printer.GetAutoCutTopLogoSettingValue()));
                // The second key code is 0: a NUL inside the reply.
                Assert.AreEqual(LogoValue.Text(LogoValue.Of(0x41, 0x00, 2)), LogoValue.Text(printer.GetAutoCutBottomLogoSettingValue()));
            }
        }

        static AutoCutLogoSetting Logos(LogoSettingValue top, LogoSettingValue bottom, Select mask)
        {
            return new AutoCutLogoSetting { Top = top, Bottom = bottom, SelectMask = mask };
        }

        // Each write, then setting 100 and both logos as read back.
        static IEnumerable<TestCaseData> Writes()
        {
            yield return Write("SetCloserToAutoCutSetting", p => p.SetCloserToAutoCutSetting(65535), 65535,
                               LogoValue.Of(0, 0, 0), LogoValue.Of(0, 0, 0));
            yield return Write("SetNotUseThisFunctionSetting", p => p.SetNotUseThisFunctionSetting(), 0,
                               LogoValue.Of(0, 0, 0), LogoValue.Of(0, 0, 0));
            yield return Write("ClearTop", p => p.SetClearPaperCutPrintLogoSetting(ClearSelector.Top), 3,
                               LogoValue.Of(0, 0, 0), LogoValue.Of(0x41, 0, 2));
            yield return Write("ClearBottom", p => p.SetClearPaperCutPrintLogoSetting(ClearSelector.Bottom), 3,
                               LogoValue.Of(0x20, 0x21, 1, 5), LogoValue.Of(0, 0, 0));
            yield return Write("SetPaperCutPrintLogoSetting",
                               p => p.SetPaperCutPrintLogoSetting(Logos(LogoValue.Of(1, 0, 2, 200), LogoValue.Of(0, 0x42, 1, 9), Select.Top | Select.Bottom)),
                               3, LogoValue.Of(1, 0, 2, 200), LogoValue.Of(0, 0x42, 1));
        }

        static TestCaseData Write(string name, Action<Printer> write, int value, LogoSettingValue top, LogoSettingValue bottom)
        {
            return new TestCaseData(write, value, LogoValue.Text(top), LogoValue.Text(bottom)).SetName(name);
        }

        [TestCaseSource("Writes")]
        public void AWriteReadsBack(Action<Printer> write, int value, string top, string bottom)
        {
            using (Printer printer = sim.Open())
            {
                write(printer);
                ushort readValue;
                AutoCutLogoSetting setting = printer.GetAutomaticPaperCutSetting(Select.Top | Select.Bottom, out readValue);
                Assert.AreEqual(value, readValue);
                Assert.AreEqual(top, LogoValue.Text(setting.Top));
                Assert.AreEqual(bottom, LogoValue.Text(setting.Bottom));
            }
            StringAssert.Contains("\"cutSetting\": " + value + ",", sim.FinalState());
        }

        [Test]
        public void ExtendedItemsReadBack()
        {
            using (Printer printer = sim.Open())
            {
                printer.SetPaperCutPrintLogoSetting(new AutoCutLogoSetting
                {
                    Extended30 = 0, Extended40 = 1, Extended41 = 0, Extended42 = 7, Extended43 = 0,
                    SelectMask = Select.Extended,
                });
                ushort value;
                AutoCutLogoSetting setting = printer.GetAutomaticPaperCutSetting(Select.Extended, out value);
                CollectionAssert.AreEqual(new[] { 0, 1, 0, 1, 0 },
                    new[] { setting.Extended30, setting.Extended40, setting.Extended41, setting.Extended42, setting.Extended43 });
            }
        }

        static IEnumerable<TestCaseData> ProgressCases()
        {
            ushort value;
            yield return Progress("GetAutomaticPaperCutSetting", p => p.GetAutomaticPaperCutSetting(Select.All, out value), 0, 25, 50, 75, 100);
            yield return Progress("GetAutoCutTopLogoSettingValue", p => p.GetAutoCutTopLogoSettingValue(), 0, 100);
            yield return Progress("GetAutoCutBottomLogoSettingValue", p => p.GetAutoCutBottomLogoSettingValue(), 0, 100);
            yield return Progress("SetCloserToAutoCutSetting", p => p.SetCloserToAutoCutSetting(1), 0, 33, 66, 10, 30, 80, 100, 100);
            yield return Progress("SetNotUseThisFunctionSetting", p => p.SetNotUseThisFunctionSetting(), 0, 33, 66, 10, 30, 80, 100, 100);
            yield return Progress("SetClearPaperCutPrintLogoSetting", p => p.SetClearPaperCutPrintLogoSetting(ClearSelector.Both), 0, 50, 100);
            yield return Progress("SetPaperCutPrintLogoSetting", p => p.SetPaperCutPrintLogoSetting(Logos(LogoValue.Of(1, 2, 0), LogoValue.Of(3, 4, 0), Select.Top)),
                                  0, 10, 40, 70, 80, 100);
        }

        static TestCaseData Progress(string name, Action<Printer> operation, params int[] expected)
        {
            return new TestCaseData(operation, expected).SetName(name);
        }

        [TestCaseSource("ProgressCases")]
        public void ProgressReportsComeInOrder(Action<Printer> operation, int[] expected)
        {
            var seen = new List<int>();
            using (Printer printer = sim.Open())
            {
                printer.RegisterCallback(seen.Add);
                operation(printer);
                CollectionAssert.AreEqual(expected, seen);
                printer.UnregisterCallback();
                operation(printer);
                CollectionAssert.AreEqual(expected, seen);
            }
        }

        // Everything the library calls into is reachable only through the Printer.
        static Printer OpenUnreferenced(Sim sim, List<int> seen)
        {
            var printer = new Printer(new TcpPrinterPort("127.0.0.1", sim.Port));
            printer.RegisterCallback(percent =>
            {
                seen.Add(percent);
                GC.Collect();
                GC.WaitForPendingFinalizers();
                GC.Collect();
            });
            return printer;
        }

        [Test]
        public void ACollectionInTheMiddleOfAnOperationChangesNothing()
        {
            var seen = new List<int>();
            using (Printer printer = OpenUnreferenced(sim, seen))
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                printer.SetCloserToAutoCutSetting(9);
                ushort value;
                printer.GetAutomaticPaperCutSetting(Select.All, out value);
                Assert.AreEqual(9, value);
                CollectionAssert.AreEqual(new[] { 0, 33, 66, 10, 30, 80, 100, 100, 0, 25, 50, 75, 100 }, seen);
            }
        }

        [Test]
        public void AnExceptionInTheHandlerIsThrownAfterTheOperation()
        {
            using (Printer printer = sim.Open())
            {
                printer.RegisterCallback(percent => { throw new ArgumentException("handler broke at " + percent); });
                var thrown = Assert.Throws<ArgumentException>(() => printer.SetClearPaperCutPrintLogoSetting(ClearSelector.Top));
                Assert.AreEqual("handler broke at 0", thrown.Message);
                printer.UnregisterCallback();
                // The operation ran to its end all the same.
                Assert.AreEqual(LogoValue.Text(LogoValue.Of(0, 0, 0)), LogoValue.Text(printer.GetAutoCutTopLogoSettingValue()));
            }
        }
    }

    [TestFixture]
    public class Failures
    {
        [TestCase("no-ack", ResultCode.ErrPrinter)]
        [TestCase("silent", ResultCode.ErrNoResponse)]
        public void AFaultOfThePrinterGivesItsResult(string faults, ResultCode code)
        {
            using (var sim = new Sim(faults))
            {
                using (Printer printer = sim.Open(300))
                {
                    var thrown = Assert.Throws<AutocutException>(() => printer.SetCloserToAutoCutSetting(5));
                    Assert.AreEqual(code, thrown.Code);
                    Assert.AreEqual("SetCloserToAutoCutSetting", thrown.Operation);
                    StringAssert.Contains(thrown.Meaning, thrown.Message);
                }
                StringAssert.Contains("\"cutSetting\": 3,", sim.FinalState());
            }
        }

        [Test]
        public void NoPrinterAtTheAddressGivesErrPort60AndKeepsWhatCame()
        {
            int port;
            using (var sim = new Sim()) port = sim.Port;
            var tcp = new TcpPrinterPort("127.0.0.1", port, 300);
            using (var printer = new Printer(tcp))
            {
                var thrown = Assert.Throws<AutocutException>(() => { ushort v; printer.GetAutomaticPaperCutSetting(Select.Top, out v); });
                Assert.AreEqual(ResultCode.ErrPort60, thrown.Code);
                Assert.AreEqual(Select.Top, thrown.PartialSetting.Value.SelectMask);
                StringAssert.StartsWith("cannot connect", tcp.LastError);
                // The port's reason is in the exception, beside the result's meaning.
                Assert.AreEqual(tcp.LastError, thrown.Detail);
                StringAssert.EndsWith(thrown.Meaning + " (" + tcp.LastError + ")", thrown.Message);
                StringAssert.Contains("Connection refused", thrown.Message);
            }
        }
    }

    /// <summary>A port that answers from a script, or throws from the operation named.</summary>
    sealed class ScriptedPort : PrinterPort
    {
        public PortStatus QueryStatus = PortStatus.Ok;
        public PortStatus ReadStatus = PortStatus.NoData;
        public string Throws;
        public int ReadCount = -1;  // what Read reports; -1: nothing
        public readonly List<string> Calls = new List<string>();

        void Called(string name)
        {
            Calls.Add(name);
            if (name == Throws) throw new InvalidOperationException(name + " broke");
        }

        protected override PortStatus QueryState() { Called("QueryState"); return QueryStatus; }
        protected override PortStatus Write(byte[] data, out int count) { count = 0; Called("Write"); count = data.Length; return PortStatus.Ok; }
        protected override PortStatus Read(byte[] buffer, out int count) { count = 0; Called("Read"); if (ReadCount >= 0) count = ReadCount; return ReadStatus; }
        protected override PortStatus ClearInput() { Called("ClearInput"); return PortStatus.Ok; }
    }

    [TestFixture]
    public class WithoutAPrinter
    {
        static IEnumerable<TestCaseData> Exports()
        {
            var invalid = new EngineHandle();
            ushort value = 0;
            var setting = new AutoCutLogoSetting();
            LogoSettingValue logo;
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.RegisterCallback(invalid, (p, c) => 0, new IntPtr(1)))).SetName("RegisterCallback");
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.UnregisterCallback(invalid))).SetName("UnregisterCallback");
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.GetAutomaticPaperCutSetting(invalid, ref setting, out value))).SetName("GetAutomaticPaperCutSetting");
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.SetCloserToAutoCutSetting(invalid, ref value))).SetName("SetCloserToAutoCutSetting");
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.SetPaperCutPrintLogoSetting(invalid, ref setting))).SetName("SetPaperCutPrintLogoSetting");
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.SetNotUseThisFunctionSetting(invalid))).SetName("SetNotUseThisFunctionSetting");
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.SetClearPaperCutPrintLogoSetting(invalid, 0))).SetName("SetClearPaperCutPrintLogoSetting");
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.GetAutoCutTopLogoSettingValue(invalid, out logo))).SetName("GetAutoCutTopLogoSettingValue");
            yield return new TestCaseData(new Func<ResultCode>(() => NativeMethods.GetAutoCutBottomLogoSettingValue(invalid, out logo))).SetName("GetAutoCutBottomLogoSettingValue");
        }

        [TestCaseSource("Exports")]
        public void ANullHandleGivesErrParam(Func<ResultCode> export)
        {
            Assert.AreEqual(ResultCode.ErrParam, export());
        }

        [Test]
        public void FinalizeOfANullHandleDoesNothing()
        {
            IntPtr none = IntPtr.Zero;
            NativeMethods.Finalize(ref none);
            Assert.AreEqual(IntPtr.Zero, none);
        }

        [Test]
        public void RegisterCallbackRefusesANullCallbackOrContext()
        {
            using (EngineHandle engine = NativeMethods.Initialize(IntPtr.Zero))
            {
                Assert.IsFalse(engine.IsInvalid);
                Assert.AreEqual(ResultCode.ErrParam, NativeMethods.RegisterCallback(engine, null, new IntPtr(1)));
                Assert.AreEqual(ResultCode.ErrParam, NativeMethods.RegisterCallback(engine, (p, c) => 0, IntPtr.Zero));
                Assert.AreEqual(ResultCode.Ok, NativeMethods.UnregisterCallback(engine));
            }
        }

        [Test]
        public void AnEngineWithoutAPortGivesErrParamAndNoProgress()
        {
            var seen = new List<int>();
            using (var printer = new Printer(null))
            {
                printer.RegisterCallback(seen.Add);
                var thrown = Assert.Throws<AutocutException>(() => printer.SetNotUseThisFunctionSetting());
                Assert.AreEqual(ResultCode.ErrParam, thrown.Code);
            }
            CollectionAssert.IsEmpty(seen);
        }

        [TestCase(PortStatus.ErrOffline, ResultCode.ErrPrinter)]
        [TestCase(PortStatus.ErrInUse, ResultCode.ErrPort71)]
        [TestCase(PortStatus.ErrClosed, ResultCode.ErrPort5000)]
        [TestCase((PortStatus)0x12345678, ResultCode.ErrUnknown)]
        public void AStatusOfQueryStateGivesItsResult(PortStatus status, ResultCode code)
        {
            var port = new ScriptedPort { QueryStatus = status };
            using (var printer = new Printer(port))
            {
                Assert.AreEqual(code, Assert.Throws<AutocutException>(() => printer.GetAutoCutTopLogoSettingValue()).Code);
            }
            CollectionAssert.AreEqual(new[] { "ClearInput", "QueryState" }, port.Calls);
        }

        [TestCase("QueryState")]
        [TestCase("Write")]
        [TestCase("Read")]
        public void AnExceptionInThePortFailsTheOperationAndIsKept(string operation)
        {
            using (var printer = new Printer(new ScriptedPort { Throws = operation }))
            {
                var thrown = Assert.Throws<AutocutException>(() => printer.GetAutoCutTopLogoSettingValue());
                Assert.AreEqual(ResultCode.ErrUnknown, thrown.Code);
                Assert.IsInstanceOf<InvalidOperationException>(thrown.InnerException);
                Assert.AreEqual(operation + " broke", thrown.InnerException.Message);
            }
        }

        [Test]
        public void AReadThatClaimsMoreThanTheBufferFails()
        {
            using (var printer = new Printer(new ScriptedPort { ReadStatus = PortStatus.Ok, ReadCount = 129 }))
            {
                var thrown = Assert.Throws<AutocutException>(() => printer.GetAutoCutTopLogoSettingValue());
                Assert.AreEqual(ResultCode.ErrUnknown, thrown.Code);
                StringAssert.Contains("Read reported 129 bytes where 128 fit", thrown.InnerException.Message);
            }
        }

        [TestCase(3)]
        [TestCase(-1)]
        public void AClearSelectorThatIsNoneOfTheThreeIsRefusedBeforeAnythingIsSent(int selector)
        {
            // The library would send the reset, clear nothing and report success.
            var port = new ScriptedPort();
            using (var printer = new Printer(port))
            {
                var thrown = Assert.Throws<ArgumentOutOfRangeException>(() => printer.SetClearPaperCutPrintLogoSetting((ClearSelector)selector));
                Assert.AreEqual("selector", thrown.ParamName);
            }
            CollectionAssert.IsEmpty(port.Calls);
        }

        [Test]
        public void APortDisposedUnderAnEngineReportsNotOpen()
        {
            var port = new ScriptedPort();
            using (var printer = new Printer(port))
            {
                port.Dispose();
                Assert.AreEqual(ResultCode.ErrPort60, Assert.Throws<AutocutException>(() => printer.SetClearPaperCutPrintLogoSetting(ClearSelector.Both)).Code);
                CollectionAssert.IsEmpty(port.Calls);
            }
            Assert.Throws<ObjectDisposedException>(() => new Printer(port));
        }

        [Test]
        public void ADisposedPrinterRefusesOperationsAndDisposesOnce()
        {
            var printer = new Printer(new ScriptedPort());
            printer.Dispose();
            printer.Dispose();
            Assert.Throws<ObjectDisposedException>(() => printer.GetAutoCutTopLogoSettingValue());
        }
    }
}
