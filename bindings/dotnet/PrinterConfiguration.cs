// The safe writes: a Printer's whole configuration read, compared and
// applied through the configuration library.
using System;
using System.Collections.Generic;
using System.Runtime.ExceptionServices;
using System.Runtime.InteropServices;
using System.Threading;

namespace Autocut
{
    public sealed partial class Printer
    {
        delegate ResultCode Output(byte[] buffer, uint capacity, out uint length);

        /// <summary>The printer's whole configuration, every field given.</summary>
        public ConfigurationDocument GetConfiguration()
        {
            return ConfigurationDocument.Parse(GetConfigurationJson());
        }

        /// <summary>The printer's whole configuration document as the library writes it.</summary>
        public string GetConfigurationJson()
        {
            return Call("GetConfigurationDocument", (byte[] buffer, uint capacity, out uint length) =>
                ConfigurationNativeMethods.GetConfigurationDocument(portObject, buffer, capacity, out length), null);
        }

        /// <summary>How the printer differs from desired (fields not given are left
        /// out of the comparison). Reads only.</summary>
        public DiffResult Diff(ConfigurationDocument desired)
        {
            return Diff(DocumentText(desired));
        }

        /// <summary>Diff for a document as JSON text, as the library takes it.</summary>
        public DiffResult Diff(string desiredJson)
        {
            byte[] desired = Utf8Text.ToNative(desiredJson, "desiredJson");
            return DiffResult.FromJson(Call("DiffConfigurationDocument", (byte[] buffer, uint capacity, out uint length) =>
                ConfigurationNativeMethods.DiffConfigurationDocument(portObject, desired, buffer, capacity, out length), null));
        }

        /// <summary>
        /// Takes the printer to desired with only the writes that reach it, in
        /// units that are never cut (a logo that the write of setting 100 clears
        /// is written back in the same unit), and reads it back. A dry run plans
        /// and writes nothing. progress gets 0 to 100, rising, on this thread;
        /// token stops the run before the next unit. Throws AutocutException with
        /// the Outcome for a failure or a stop (Code ErrInterrupted), and
        /// ConfigurationDocumentException for a document the library refuses.
        /// </summary>
        public ApplyResult Apply(ConfigurationDocument desired, bool dryRun = false, CancellationToken token = default(CancellationToken),
                                 IProgress<int> progress = null)
        {
            return Apply(DocumentText(desired), dryRun, token, progress);
        }

        /// <summary>Apply for a document as JSON text, as the library takes it.</summary>
        public ApplyResult Apply(string desiredJson, bool dryRun = false, CancellationToken token = default(CancellationToken),
                                 IProgress<int> progress = null)
        {
            byte[] desired = Utf8Text.ToNative(desiredJson, "desiredJson");
            Exception handlerError = null;
            NativeMethods.ProgressCallback report = null;
            if (progress != null)
            {
                report = (percent, context) =>
                {
                    try
                    {
                        progress.Report(percent);
                    }
                    catch (Exception error)
                    {
                        if (handlerError == null) handlerError = error;
                    }
                    return 0;
                };
            }
            IntPtr stop = Marshal.AllocHGlobal(sizeof(int));
            try
            {
                Marshal.WriteInt32(stop, 0);
                // Registered after the flag is cleared: a token cancelled already sets it at once.
                using (token.Register(() => Marshal.WriteInt32(stop, 1)))
                {
                    string outcome = Call("ApplyConfigurationDocument", (byte[] buffer, uint capacity, out uint length) =>
                        ConfigurationNativeMethods.ApplyConfigurationDocument(portObject, desired, dryRun ? ConfigurationNativeMethods.DryRun : 0,
                                                                              report, IntPtr.Zero, stop, buffer, capacity, out length),
                        () => TakeError(ref handlerError));
                    return ApplyResult.FromJson(outcome);
                }
            }
            finally
            {
                GC.KeepAlive(report);
                Marshal.FreeHGlobal(stop);
            }
        }

        static string DocumentText(ConfigurationDocument desired)
        {
            if (desired == null) throw new ArgumentNullException("desired");
            return desired.ToJson();
        }

        static Exception TakeError(ref Exception error)
        {
            Exception taken = error;
            error = null;
            return taken;
        }

        // One call of the configuration library: its output in a buffer of the
        // capacity that always does, a failure as an exception with what the
        // library and the port said, and exceptions of the port or the progress
        // handler thrown once it has returned.
        string Call(string operation, Output call, Func<Exception> takeHandlerError)
        {
            if (engine.IsClosed) throw new ObjectDisposedException("Printer");
            if (port != null) port.ForgetLastError();
            var buffer = new byte[ConfigurationNativeMethods.OutputCapacity];
            uint length;
            ResultCode code = call(buffer, (uint)buffer.Length, out length);
            if (code == ResultCode.ErrOutputTooSmall && length > buffer.Length)
            {
                // Refused before anything was sent: again, with the size it asks for.
                buffer = new byte[length];
                code = call(buffer, length, out length);
            }
            string output = Utf8Text.FromNative(buffer);
            Exception portError = port != null ? port.TakePendingError() : null;
            Exception handlerError = takeHandlerError != null ? takeHandlerError() : null;
            if (code != ResultCode.Ok) throw Failure(operation, code, output, portError ?? handlerError);
            if (portError != null) ExceptionDispatchInfo.Capture(portError).Throw();
            if (handlerError != null) ExceptionDispatchInfo.Capture(handlerError).Throw();
            return output;
        }

        AutocutException Failure(string operation, ResultCode code, string output, Exception cause)
        {
            IDictionary<string, object> members = null;
            try
            {
                members = JsonValues.ParseObject(output, operation);
            }
            catch (FormatException)
            {
                // Nothing written (a refused buffer): the code says it all.
            }
            string message = members != null ? JsonValues.Member(members, "message") as string : null;
            if (code == ResultCode.ErrDocument && message != null) return new ConfigurationDocumentException(operation, message);
            string detail = members != null ? JsonValues.Member(members, "detail") as string : null;
            var failure = new AutocutException(operation, code, cause, string.IsNullOrEmpty(detail) ? PortDetail() : detail, message);
            if (operation == "ApplyConfigurationDocument" && members != null && members.ContainsKey("outcome")) failure.Outcome = ApplyResult.FromJson(output);
            return failure;
        }
    }
}
