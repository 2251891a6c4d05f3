// A port that the configuration library opened by address.
using System;

namespace Autocut
{
    /// <summary>
    /// The library's own port for an address (tcp://, serial:, usb:); made by
    /// PrinterPort.Open and closed with ClosePrinterPort once it is disposed
    /// and no engine uses it any more. The library calls its operations
    /// directly: the managed ones below are never reached.
    /// </summary>
    sealed class OpenedPrinterPort : PrinterPort
    {
        const int ErrorCapacity = 1024;
        readonly string address;

        OpenedPrinterPort(IntPtr native, string address) : base(native)
        {
            this.address = address;
        }

        internal static OpenedPrinterPort OpenAddress(string address, int timeoutMs)
        {
            if (timeoutMs < 0) throw new ArgumentOutOfRangeException("timeoutMs", timeoutMs, "a timeout is not negative");
            byte[] text = Utf8Text.ToNative(address, "address");
            var error = new byte[ErrorCapacity];
            IntPtr native = ConfigurationNativeMethods.OpenPrinterPort(text, (uint)timeoutMs, error, (uint)error.Length);
            if (native == IntPtr.Zero)
            {
                // The library's reason names the address: bad port address "tcp://": no host.
                string reason = Utf8Text.FromNative(error);
                throw new ArgumentException(reason.Length > 0 ? reason : "cannot open " + address, "address");
            }
            return new OpenedPrinterPort(native, address);
        }

        public override string ToString() { return address; }

        internal override void Release(IntPtr block)
        {
            ConfigurationNativeMethods.ClosePrinterPort(block);
        }

        protected override PortStatus Read(byte[] buffer, out int count) { count = 0; return PortStatus.ErrGeneral; }
        protected override PortStatus Write(byte[] data, out int count) { count = 0; return PortStatus.ErrGeneral; }
        protected override PortStatus QueryState() { return PortStatus.ErrGeneral; }
        protected override PortStatus ClearInput() { return PortStatus.ErrGeneral; }
    }
}
