// A port over raw TCP, as network receipt printers take it (port 9100).
using System;
using System.Diagnostics;
using System.Net.Sockets;

namespace Autocut
{
    /// <summary>
    /// Connects on the first command and again after the connection broke.
    /// Each request gets one deadline, set when its command is written, so a
    /// silent printer costs one timeout per request and not one per read. A
    /// reply is complete once it ends with the protocol's NUL and the line has
    /// then been quiet for the gap (a NUL may also be a key code inside a logo
    /// reply, and the rest then follows at once).
    /// </summary>
    public class TcpPrinterPort : PrinterPort
    {
        const byte ReplyEnd = 0x00;
        readonly string host;
        readonly int port;
        readonly Stopwatch clock = Stopwatch.StartNew();
        Socket socket;
        long deadlineMs;

        public TcpPrinterPort(string host, int port = 9100, int timeoutMs = 3000, int gapMs = 20)
        {
            if (host == null) throw new ArgumentNullException("host");
            if (port < 1 || port > 65535) throw new ArgumentOutOfRangeException("port", port, "a TCP port is 1 to 65535");
            if (timeoutMs < 0 || gapMs < 0) throw new ArgumentOutOfRangeException("timeoutMs", "times are not negative");
            this.host = host;
            this.port = port;
            TimeoutMs = timeoutMs;
            GapMs = gapMs;
        }

        public int TimeoutMs { get; private set; }
        public int GapMs { get; private set; }

        public override string ToString() { return "tcp://" + host + ":" + port; }

        protected override PortStatus QueryState()
        {
            // Nothing that came before the command answers it: a late reply is dropped.
            if (socket != null) return ClearInput();
            var s = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
            try
            {
                IAsyncResult pending = s.BeginConnect(host, port, null, null);
                if (!pending.AsyncWaitHandle.WaitOne(TimeoutMs)) throw new TimeoutException("no answer within " + TimeoutMs + " ms");
                s.EndConnect(pending);
                s.NoDelay = true;  // commands are small: send each at once
                s.Blocking = false;
                socket = s;
                return PortStatus.Ok;
            }
            catch (Exception error)
            {
                s.Close();
                LastError = "cannot connect to " + this + ": " + error.Message;
                return PortStatus.ErrOpen;
            }
        }

        protected override PortStatus Write(byte[] data, out int count)
        {
            count = 0;
            if (socket == null) return PortStatus.ErrNotOpen;
            // A full send queue is a stall: the library pauses 500 ms and retries.
            if (!socket.Poll(TimeoutMs * 1000, SelectMode.SelectWrite)) return PortStatus.Stalled;
            SocketError error;
            count = socket.Send(data, 0, data.Length, SocketFlags.None, out error);
            if (error == SocketError.WouldBlock) return PortStatus.Stalled;
            if (error != SocketError.Success) return Broken("write", error.ToString(), PortStatus.ErrIo);
            deadlineMs = clock.ElapsedMilliseconds + TimeoutMs;  // the reply is due from the last byte sent
            return PortStatus.Ok;
        }

        protected override PortStatus Read(byte[] buffer, out int count)
        {
            count = 0;
            if (socket == null) return PortStatus.ErrNotOpen;
            long left = Math.Max(0, deadlineMs - clock.ElapsedMilliseconds);
            int got = 0;
            for (long wait = left; got < buffer.Length && socket.Poll((int)Math.Min(wait * 1000, int.MaxValue), SelectMode.SelectRead); wait = GapMs)
            {
                SocketError error;
                int n = socket.Receive(buffer, got, buffer.Length - got, SocketFlags.None, out error);
                if (error == SocketError.WouldBlock) break;
                if (got == 0 && error != SocketError.Success) return Broken("read", error.ToString(), PortStatus.ErrIo);
                if (got == 0 && n == 0) return Broken("read", "connection closed by the printer", PortStatus.ErrClosed);
                if (n <= 0) break;  // what came is delivered; the next read reports the failure
                got += n;
            }
            if (got == 0) return PortStatus.NoData;
            count = got;
            // Every reply ends with a NUL: without one, more of it is due.
            return got == buffer.Length || buffer[got - 1] != ReplyEnd ? PortStatus.MoreData : PortStatus.Ok;
        }

        protected override PortStatus ClearInput()
        {
            var discard = new byte[256];
            SocketError error;
            while (socket != null && socket.Available > 0 && socket.Receive(discard, 0, discard.Length, SocketFlags.None, out error) > 0)
            {
            }
            return PortStatus.Ok;
        }

        protected override void Dispose(bool disposing)
        {
            if (disposing) Disconnect();
            base.Dispose(disposing);
        }

        PortStatus Broken(string what, string why, PortStatus status)
        {
            LastError = what + " on " + this + ": " + why;
            Disconnect();
            return status;
        }

        void Disconnect()
        {
            if (socket != null) socket.Close();
            socket = null;
        }
    }
}
