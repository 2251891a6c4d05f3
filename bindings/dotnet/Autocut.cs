// The autocut library for .NET hosts: the exports, the records, the result
// codes, a base class for ports written in C#, and a Printer that wraps one
// engine. The safe writes of the configuration library are in
// PrinterConfiguration.cs.
//
// On Windows the process loads the autocut.dll of its own width: a 32-bit
// process the 32-bit one, a 64-bit process the 64-bit one. On 32-bit Windows
// the exports and the progress callback are stdcall (CallingConvention.Winapi)
// and the port's six operations thiscall, called through a table of function
// pointers in unmanaged memory; on 64-bit Windows both are the one convention.
using System;
using System.Runtime.ExceptionServices;
using System.Runtime.InteropServices;

namespace Autocut
{
    /// <summary>What every export returns: exactly Ok (1) is success.</summary>
    public enum ResultCode : int
    {
        Ok = 1,
        ErrUnknown = -9999,
        ErrParam = -9998,
        ErrCommand = -9997,
        ErrUnknownKey = -9995,
        ErrTooManyValues = -9992,
        ErrBadReply = -9991,
        ErrPort5000 = -5000,
        ErrPort71 = -71,
        ErrNoResponse = -64,
        ErrPort60 = -60,
        ErrPrinter = -50,
        ErrNoMemory = -45,
        ErrCommand24 = -24,
        ErrBufferTooSmall = -22,
        ErrCommand7 = -7,
        // The configuration library's own.
        ErrDocument = -9980,
        ErrOutputTooSmall = -9981,
        ErrNotApplicable = -9982,
        ErrNotConfirmed = -9983,
        ErrInterrupted = -9984,
    }

    /// <summary>What a port's operation returns to the library: 0 for success.</summary>
    public enum PortStatus : uint
    {
        Ok = 0x00000000,
        ErrGeneral = 0x80000000,
        ErrNotOpen = 0x80000001,
        ErrOpen = 0x80000002,
        NoData = 0x80000003,
        ErrNoMemory = 0x80000004,
        ErrIo = 0x80000005,
        ErrOffline = 0x80000006,
        Stalled = 0x80000007,
        ErrCover = 0x80000008,
        ErrPaper = 0x80000009,
        ErrDevice = 0x8000000A,
        ErrInUse = 0x8000000B,
        ErrClosed = 0x8000000C,
        MoreData = 0x8000000D,
    }

    /// <summary>Selection bits of AutoCutLogoSetting.SelectMask.</summary>
    [Flags]
    public enum Select : uint
    {
        None = 0,
        Ext30 = 0x001,
        Ext40 = 0x002,
        Ext41 = 0x004,
        Ext42 = 0x008,
        Ext43 = 0x010,
        Top = 0x100,
        Bottom = 0x200,
        Extended = 0x01F,
        All = 0x31F,
    }

    /// <summary>Which logos SetClearPaperCutPrintLogoSetting clears.</summary>
    public enum ClearSelector : int
    {
        Both = 0,
        Top = 1,
        Bottom = 2,
    }

    /// <summary>One logo's setting; key codes 0 and 0 mean "no logo". 12 bytes.</summary>
    [StructLayout(LayoutKind.Explicit, Size = 12)]
    public struct LogoSettingValue
    {
        [FieldOffset(0)] public byte KeyCode1;
        [FieldOffset(1)] public byte KeyCode2;
        [FieldOffset(4)] public int Alignment;
        [FieldOffset(8)] public byte LineCount;

        public LogoSettingValue(byte keyCode1, byte keyCode2, int alignment, byte lineCount)
        {
            KeyCode1 = keyCode1;
            KeyCode2 = keyCode2;
            Alignment = alignment;
            LineCount = lineCount;
        }

        public override string ToString()
        {
            return string.Format("{0:X2} {1:X2} alignment {2} lines {3}", KeyCode1, KeyCode2, Alignment, LineCount);
        }
    }

    /// <summary>Everything one read or write can touch; SelectMask says which parts. 48 bytes.</summary>
    [StructLayout(LayoutKind.Explicit, Size = 48)]
    public struct AutoCutLogoSetting
    {
        [FieldOffset(0)] public LogoSettingValue Top;
        [FieldOffset(12)] public LogoSettingValue Bottom;
        [FieldOffset(24)] public int Extended41;
        [FieldOffset(28)] public int Extended40;
        [FieldOffset(32)] public int Extended30;
        [FieldOffset(36)] public int Extended42;
        [FieldOffset(40)] public int Extended43;
        [FieldOffset(44)] public Select SelectMask;
    }

    /// <summary>The records' layouts as the library has them.</summary>
    public static class Layout
    {
        static readonly Tuple<Type, string, int>[] Offsets =
        {
            Tuple.Create(typeof(LogoSettingValue), "KeyCode1", 0),
            Tuple.Create(typeof(LogoSettingValue), "KeyCode2", 1),
            Tuple.Create(typeof(LogoSettingValue), "Alignment", 4),
            Tuple.Create(typeof(LogoSettingValue), "LineCount", 8),
            Tuple.Create(typeof(AutoCutLogoSetting), "Top", 0),
            Tuple.Create(typeof(AutoCutLogoSetting), "Bottom", 12),
            Tuple.Create(typeof(AutoCutLogoSetting), "Extended41", 24),
            Tuple.Create(typeof(AutoCutLogoSetting), "Extended40", 28),
            Tuple.Create(typeof(AutoCutLogoSetting), "Extended30", 32),
            Tuple.Create(typeof(AutoCutLogoSetting), "Extended42", 36),
            Tuple.Create(typeof(AutoCutLogoSetting), "Extended43", 40),
            Tuple.Create(typeof(AutoCutLogoSetting), "SelectMask", 44),
        };

        /// <summary>Throws unless both records have the header's size and offsets:
        /// a moved field would hand the library the wrong bytes without a word.</summary>
        public static void Check()
        {
            if (Marshal.SizeOf(typeof(LogoSettingValue)) != 12 || Marshal.SizeOf(typeof(AutoCutLogoSetting)) != 48)
                throw new InvalidOperationException("the records do not have the library's sizes (12 and 48 bytes)");
            foreach (var row in Offsets)
            {
                if (Marshal.OffsetOf(row.Item1, row.Item2).ToInt32() != row.Item3)
                    throw new InvalidOperationException(row.Item1.Name + "." + row.Item2 + " is not at byte " + row.Item3);
            }
        }
    }

    /// <summary>An export gave a result other than ResultCode.Ok. The message
    /// says the result, what it means and, where the port knows it, why
    /// (Detail: "cannot connect to tcp://192.0.2.10:9100: Connection refused").</summary>
    public class AutocutException : Exception
    {
        /// <param name="account">the library's own words on the failure, when it gave any</param>
        public AutocutException(string operation, ResultCode code, Exception cause = null, string detail = null, string account = null)
            : this(operation, code, Describe(operation, code, account, detail), cause, detail)
        {
        }

        protected AutocutException(string operation, ResultCode code, string message, Exception cause, string detail)
            : base(message, cause)
        {
            Operation = operation;
            Code = code;
            Detail = string.IsNullOrEmpty(detail) ? null : detail;
        }

        public string Operation { get; private set; }
        public ResultCode Code { get; private set; }
        public string Meaning { get { return MeaningOf(Code); } }
        /// <summary>The port's own account of the failure, or null when it gave none.</summary>
        public string Detail { get; private set; }
        /// <summary>What Printer.Apply reported for a failed or interrupted run: what
        /// changed, what is unmet, what was left cleared, what the printer holds.</summary>
        public ApplyResult Outcome { get; internal set; }
        /// <summary>What GetAutomaticPaperCutSetting read before it failed: the
        /// parts whose own steps succeeded are filled in.</summary>
        public AutoCutLogoSetting? PartialSetting { get; internal set; }
        public ushort? PartialValue { get; internal set; }

        public static string MeaningOf(ResultCode code)
        {
            switch (code)
            {
                case ResultCode.Ok: return "done";
                case ResultCode.ErrUnknown: return "an unexpected failure of the port or the printer";
                case ResultCode.ErrParam: return "a missing argument, or no port to reach the printer";
                case ResultCode.ErrCommand: return "the command could not be made, or the printer's reply held no end mark";
                case ResultCode.ErrUnknownKey: return "a command the library does not build";
                case ResultCode.ErrTooManyValues: return "too many values for one command";
                case ResultCode.ErrBadReply: return "the printer's reply was not in the expected form";
                case ResultCode.ErrPort5000: return "the connection to the printer was closed";
                case ResultCode.ErrPort71: return "the port is in use elsewhere";
                case ResultCode.ErrNoResponse: return "the printer sent nothing back";
                case ResultCode.ErrPort60: return "the port could not be opened or is not open";
                case ResultCode.ErrPrinter: return "the printer refused, did not acknowledge setting mode, or kept stalling";
                case ResultCode.ErrNoMemory: return "out of memory";
                case ResultCode.ErrCommand24: return "command status 7";
                case ResultCode.ErrBufferTooSmall: return "a command did not fit its buffer";
                case ResultCode.ErrCommand7: return "command status 5";
                case ResultCode.ErrDocument: return "the document is not a valid configuration document";
                case ResultCode.ErrOutputTooSmall: return "the output buffer cannot hold what the call may write";
                case ResultCode.ErrNotApplicable: return "the document cannot be applied to what the printer holds";
                case ResultCode.ErrNotConfirmed: return "every write was taken, but the printer reads back otherwise";
                case ResultCode.ErrInterrupted: return "stopped between two units before the printer reached the document";
                default: return "a result this binding does not know";
            }
        }

        static string Describe(string operation, ResultCode code, string account, string detail)
        {
            string text = string.Format("{0}: {1} ({2}): {3}", operation, code, (int)code, MeaningOf(code));
            if (!string.IsNullOrEmpty(account) && account != MeaningOf(code)) text += ": " + account;
            return string.IsNullOrEmpty(detail) ? text : text + " (" + detail + ")";
        }
    }

    /// <summary>An engine of the library; released with Finalize, also when
    /// the owner forgot to dispose it.</summary>
    public sealed class EngineHandle : SafeHandle
    {
        public EngineHandle() : base(IntPtr.Zero, true) { }

        public override bool IsInvalid { get { return handle == IntPtr.Zero; } }

        protected override bool ReleaseHandle()
        {
            IntPtr engine = handle;
            NativeMethods.Finalize(ref engine);
            return true;
        }
    }

    /// <summary>The eleven exports, as the header declares them.</summary>
    public static class NativeMethods
    {
        /// <summary>autocut.dll on Windows, libautocut.so on Linux.</summary>
        public const string Library = "autocut";

        [UnmanagedFunctionPointer(CallingConvention.Winapi)]
        public delegate int ProgressCallback(int percent, IntPtr context);

        [DllImport(Library, EntryPoint = "Initialize", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern EngineHandle Initialize(IntPtr port);

        // Named as the export; the C# destructor is not involved.
        [DllImport(Library, EntryPoint = "Finalize", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern void Finalize(ref IntPtr handle);

        [DllImport(Library, EntryPoint = "RegisterCallback", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode RegisterCallback(EngineHandle handle, ProgressCallback callback, IntPtr context);

        [DllImport(Library, EntryPoint = "UnregisterCallback", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode UnregisterCallback(EngineHandle handle);

        [DllImport(Library, EntryPoint = "GetAutomaticPaperCutSetting", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode GetAutomaticPaperCutSetting(EngineHandle handle, ref AutoCutLogoSetting setting, out ushort value);

        [DllImport(Library, EntryPoint = "SetCloserToAutoCutSetting", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode SetCloserToAutoCutSetting(EngineHandle handle, [In] ref ushort value);

        [DllImport(Library, EntryPoint = "SetPaperCutPrintLogoSetting", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode SetPaperCutPrintLogoSetting(EngineHandle handle, [In] ref AutoCutLogoSetting setting);

        [DllImport(Library, EntryPoint = "SetNotUseThisFunctionSetting", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode SetNotUseThisFunctionSetting(EngineHandle handle);

        [DllImport(Library, EntryPoint = "SetClearPaperCutPrintLogoSetting", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode SetClearPaperCutPrintLogoSetting(EngineHandle handle, int selector);

        [DllImport(Library, EntryPoint = "GetAutoCutTopLogoSettingValue", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode GetAutoCutTopLogoSettingValue(EngineHandle handle, out LogoSettingValue value);

        [DllImport(Library, EntryPoint = "GetAutoCutBottomLogoSettingValue", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode GetAutoCutBottomLogoSettingValue(EngineHandle handle, out LogoSettingValue value);
    }

    /// <summary>
    /// A port written in C#. Derive from it and implement Read, Write,
    /// QueryState and ClearInput. The library sees an object whose first word
    /// points to a table of six thiscall function pointers; both live in
    /// unmanaged memory that stays put until the port is disposed and no
    /// engine uses it any more, and the delegates behind the pointers are
    /// held here so that the garbage collector cannot take them.
    ///
    /// The operations are called on the thread of the running operation, one
    /// at a time. An exception never reaches the library: the operation
    /// gives PortStatus.ErrGeneral and the Printer throws it once the
    /// library has returned.
    ///
    /// PrinterPort.Open gives the library's own port for an address instead.
    /// </summary>
    public abstract class PrinterPort : IDisposable
    {
        [UnmanagedFunctionPointer(CallingConvention.ThisCall)]
        delegate PortStatus NoArgumentSlot(IntPtr self);

        [UnmanagedFunctionPointer(CallingConvention.ThisCall)]
        delegate PortStatus ReadSlot(IntPtr self, IntPtr buffer, uint capacity, IntPtr count, int arg);

        [UnmanagedFunctionPointer(CallingConvention.ThisCall)]
        delegate PortStatus WriteSlot(IntPtr self, IntPtr data, uint length, IntPtr count, int arg);

        const int Slots = 6;
        readonly Delegate[] slots;
        readonly object gate = new object();
        IntPtr memory;
        int engines;
        bool disposed;
        Exception pending;
        byte[] readBuffer = new byte[0];

        /// <summary>The library's port for an address, as autocutctl takes them:
        /// tcp://HOST[:PORT], serial:DEVICE[?baud=...], usb:... where the platform
        /// has it. Nothing is connected until the first call that needs the printer;
        /// timeoutMs is how long each request waits for its reply (0: 3000).</summary>
        /// <exception cref="ArgumentException">the address is not one the library can open</exception>
        public static PrinterPort Open(string address, int timeoutMs = 0)
        {
            return OpenedPrinterPort.OpenAddress(address, timeoutMs);
        }

        /// <summary>A port whose object the library made: its operations are the library's.</summary>
        internal PrinterPort(IntPtr native)
        {
            memory = native;
            LastError = "";
        }

        protected PrinterPort()
        {
            LastError = "";
            NoArgumentSlot reserved = self => PortStatus.Ok;
            slots = new Delegate[]
            {
                reserved,
                new ReadSlot(OnRead),
                new WriteSlot(OnWrite),
                new NoArgumentSlot(self => Guard(QueryState)),
                reserved,
                new NoArgumentSlot(self => Guard(ClearInput)),
            };
            // One block: the object's word, then the table it points to.
            memory = Marshal.AllocHGlobal(IntPtr.Size * (1 + Slots));
            Marshal.WriteIntPtr(memory, new IntPtr(memory.ToInt64() + IntPtr.Size));
            for (int i = 0; i < Slots; ++i)
                Marshal.WriteIntPtr(memory, IntPtr.Size * (1 + i), Marshal.GetFunctionPointerForDelegate(slots[i]));
        }

        ~PrinterPort()
        {
            // Unreachable: so is every Printer that used it, and destroying an
            // engine calls nothing on its port.
            Free();
        }

        /// <summary>The port's own account of its last failure ("cannot connect to
        /// tcp://192.0.2.10:9100: Connection refused"), or "". A Printer empties it
        /// before each operation and puts it in the message of the exception.</summary>
        public string LastError { get; protected set; }

        internal void ForgetLastError() { LastError = ""; }

        /// <summary>Returns at most buffer.Length bytes of the reply in buffer, their
        /// number in count, and Ok when the reply is complete, MoreData when more
        /// is pending, NoData when nothing came.</summary>
        protected abstract PortStatus Read(byte[] buffer, out int count);

        /// <summary>Takes bytes from the start of data; their number in count. Stalled
        /// when the printer takes no more now (the library pauses 500 ms and retries).</summary>
        protected abstract PortStatus Write(byte[] data, out int count);

        /// <summary>Ok when a command may be sent now.</summary>
        protected abstract PortStatus QueryState();

        /// <summary>Drops pending input; the library ignores the status.</summary>
        protected abstract PortStatus ClearInput();

        /// <summary>The host's side is done with the port. Its unmanaged table stays
        /// until the last engine that uses it is gone; until then every operation
        /// reports ErrNotOpen.</summary>
        public void Dispose()
        {
            Dispose(true);
            GC.SuppressFinalize(this);
        }

        protected virtual void Dispose(bool disposing)
        {
            lock (gate)
            {
                disposed = true;
                if (engines == 0) Free();
            }
        }

        internal IntPtr Attach()
        {
            lock (gate)
            {
                if (disposed) throw new ObjectDisposedException(GetType().Name);
                ++engines;
                return memory;
            }
        }

        internal void Detach()
        {
            lock (gate)
            {
                if (--engines == 0 && disposed) Free();
            }
        }

        internal Exception TakePendingError()
        {
            Exception error = pending;
            pending = null;
            return error;
        }

        void Free()
        {
            if (memory == IntPtr.Zero) return;
            Release(memory);
            memory = IntPtr.Zero;
        }

        /// <summary>Gives back the object the library saw, once no engine uses it.</summary>
        internal virtual void Release(IntPtr block)
        {
            Marshal.FreeHGlobal(block);
        }

        PortStatus Failed(Exception error)
        {
            if (pending == null) pending = error;
            return PortStatus.ErrGeneral;
        }

        PortStatus Guard(Func<PortStatus> operation)
        {
            if (disposed) return PortStatus.ErrNotOpen;
            try
            {
                return operation();
            }
            catch (Exception error)
            {
                return Failed(error);
            }
        }

        delegate PortStatus Transfer(out int count);

        // One Read or Write: the count is 0 unless the operation reports a
        // number of bytes that fits the room it had; deliver then gets it.
        PortStatus RunTransfer(IntPtr count, uint room, string operation, Transfer transfer, Action<int> deliver)
        {
            Marshal.WriteInt32(count, 0);
            if (disposed) return PortStatus.ErrNotOpen;
            try
            {
                int done;
                PortStatus status = transfer(out done);
                if (done < 0 || done > room)
                    throw new InvalidOperationException(GetType().Name + "." + operation + " reported " + done + " bytes where " + room + " fit");
                deliver(done);
                Marshal.WriteInt32(count, done);
                return status;
            }
            catch (Exception error)
            {
                return Failed(error);
            }
        }

        PortStatus OnRead(IntPtr self, IntPtr buffer, uint capacity, IntPtr count, int arg)
        {
            if (readBuffer.Length != capacity) readBuffer = new byte[capacity];
            return RunTransfer(count, capacity, "Read", (out int got) => Read(readBuffer, out got),
                               got => Marshal.Copy(readBuffer, 0, buffer, got));
        }

        PortStatus OnWrite(IntPtr self, IntPtr data, uint length, IntPtr count, int arg)
        {
            var bytes = new byte[length];
            Marshal.Copy(data, bytes, 0, bytes.Length);
            return RunTransfer(count, length, "Write", (out int taken) => Write(bytes, out taken), taken => { });
        }
    }

    /// <summary>
    /// One engine around one port. Every operation throws AutocutException for
    /// a result other than Ok, with the port's LastError as its Detail; an
    /// exception thrown by the port or the progress handler during an
    /// operation is thrown once the operation has returned (as the cause of
    /// the AutocutException when the operation failed).
    /// One Printer serves one operation at a time.
    ///
    /// The raw writes here are coupled: SetCloserToAutoCutSetting and
    /// SetNotUseThisFunctionSetting clear both logos before they write
    /// setting 100, SetPaperCutPrintLogoSetting with both logos cleared also
    /// zeroes setting 100. Apply (PrinterConfiguration.cs) keeps what must stay.
    /// </summary>
    public sealed partial class Printer : IDisposable
    {
        readonly PrinterPort port;
        readonly IntPtr portObject;
        readonly EngineHandle engine;
        int detached;
        // Never read: it holds the registered delegate against the collector.
#pragma warning disable 414
        NativeMethods.ProgressCallback callback;
#pragma warning restore 414
        Action<int> progress;
        Exception progressError;

        /// <param name="port">the port; null gives an engine whose operations fail with ErrParam.</param>
        public Printer(PrinterPort port)
        {
            Layout.Check();
            this.port = port;
            portObject = port != null ? port.Attach() : IntPtr.Zero;
            engine = NativeMethods.Initialize(portObject);
            if (engine.IsInvalid)
            {
                Detach();
                GC.SuppressFinalize(this);
                throw new OutOfMemoryException("Initialize: the library could not make an engine");
            }
        }

        ~Printer()
        {
            // The engine's handle destroys the engine by itself; the port only
            // has to learn that this engine no longer uses its table.
            Detach();
        }

        /// <summary>Destroys the engine (nothing is sent); a second call does nothing.</summary>
        public void Dispose()
        {
            if (engine.IsClosed) return;
            engine.Dispose();
            Detach();
            GC.SuppressFinalize(this);
        }

        void Detach()
        {
            if (port != null && System.Threading.Interlocked.Exchange(ref detached, 1) == 0) port.Detach();
        }

        /// <summary>handler(percent) is called during every later operation.</summary>
        public void RegisterCallback(Action<int> handler)
        {
            if (handler == null) throw new ArgumentNullException("handler");
            var next = new NativeMethods.ProgressCallback(OnProgress);
            // The context must not be null; the delegate is bound to this Printer anyway.
            Check("RegisterCallback", NativeMethods.RegisterCallback(Engine, next, new IntPtr(1)));
            callback = next;
            progress = handler;
        }

        public void UnregisterCallback()
        {
            Check("UnregisterCallback", NativeMethods.UnregisterCallback(Engine));
            callback = null;
            progress = null;
        }

        /// <summary>Setting 100 into value and the selected parts into the result.</summary>
        public AutoCutLogoSetting GetAutomaticPaperCutSetting(Select select, out ushort value)
        {
            var setting = new AutoCutLogoSetting { SelectMask = select };
            ResultCode code = NativeMethods.GetAutomaticPaperCutSetting(Start(), ref setting, out value);
            try
            {
                Finish("GetAutomaticPaperCutSetting", code);
            }
            catch (AutocutException error)
            {
                error.PartialSetting = setting;
                error.PartialValue = value;
                throw;
            }
            return setting;
        }

        public void SetCloserToAutoCutSetting(ushort value)
        {
            Finish("SetCloserToAutoCutSetting", NativeMethods.SetCloserToAutoCutSetting(Start(), ref value));
        }

        public void SetPaperCutPrintLogoSetting(AutoCutLogoSetting setting)
        {
            Finish("SetPaperCutPrintLogoSetting", NativeMethods.SetPaperCutPrintLogoSetting(Start(), ref setting));
        }

        public void SetNotUseThisFunctionSetting()
        {
            Finish("SetNotUseThisFunctionSetting", NativeMethods.SetNotUseThisFunctionSetting(Start()));
        }

        /// <summary>Clears the logos selected; other selectors are refused before anything is
        /// sent (the library would send only the reset, clear nothing and report success).</summary>
        public void SetClearPaperCutPrintLogoSetting(ClearSelector selector)
        {
            if (!Enum.IsDefined(typeof(ClearSelector), selector))
                throw new ArgumentOutOfRangeException("selector", (int)selector, "the clear selector is Top, Bottom or Both");
            Finish("SetClearPaperCutPrintLogoSetting", NativeMethods.SetClearPaperCutPrintLogoSetting(Start(), (int)selector));
        }

        public LogoSettingValue GetAutoCutTopLogoSettingValue()
        {
            LogoSettingValue value;
            Finish("GetAutoCutTopLogoSettingValue", NativeMethods.GetAutoCutTopLogoSettingValue(Start(), out value));
            return value;
        }

        public LogoSettingValue GetAutoCutBottomLogoSettingValue()
        {
            LogoSettingValue value;
            Finish("GetAutoCutBottomLogoSettingValue", NativeMethods.GetAutoCutBottomLogoSettingValue(Start(), out value));
            return value;
        }

        EngineHandle Engine
        {
            get
            {
                if (engine.IsClosed) throw new ObjectDisposedException("Printer");
                return engine;
            }
        }

        // The engine for an operation that reaches the printer: the port's
        // account of an earlier failure must not be taken for this one's.
        EngineHandle Start()
        {
            EngineHandle handle = Engine;
            if (port != null) port.ForgetLastError();
            return handle;
        }

        string PortDetail()
        {
            return port != null ? port.LastError : null;
        }

        int OnProgress(int percent, IntPtr context)
        {
            try
            {
                Action<int> handler = progress;
                if (handler != null) handler(percent);
            }
            catch (Exception error)
            {
                if (progressError == null) progressError = error;
            }
            return 0;
        }

        void Finish(string operation, ResultCode code)
        {
            Exception portError = port != null ? port.TakePendingError() : null;
            Exception handlerError = progressError;
            progressError = null;
            if (code != ResultCode.Ok) throw new AutocutException(operation, code, portError ?? handlerError, PortDetail());
            // Rethrown as they were raised, with their own stack traces.
            if (portError != null) ExceptionDispatchInfo.Capture(portError).Throw();
            if (handlerError != null) ExceptionDispatchInfo.Capture(handlerError).Throw();
        }

        static void Check(string operation, ResultCode code)
        {
            if (code != ResultCode.Ok) throw new AutocutException(operation, code);
        }
    }
}
