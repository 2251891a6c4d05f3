// The exports of autocut-config, as include/autocut/config.h declares them.
using System;
using System.Runtime.InteropServices;

namespace Autocut
{
    /// <summary>
    /// The configuration library's five exports. Text goes in and out as
    /// NUL-terminated UTF-8 in byte arrays: the marshaller's own strings are
    /// the ANSI code page on Windows. Every output buffer gets one JSON object
    /// and *length the size it needs, NUL included, whatever the result.
    /// </summary>
    public static class ConfigurationNativeMethods
    {
        /// <summary>autocut-config.dll on Windows, libautocut-config.so on Linux.</summary>
        public const string Library = "autocut-config";

        /// <summary>A capacity that holds the output of every call.</summary>
        public const uint OutputCapacity = 65536;

        /// <summary>ApplyConfigurationDocument's flag: plan and report, write nothing.</summary>
        public const uint DryRun = 0x1;

        [DllImport(Library, EntryPoint = "GetConfigurationDocument", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode GetConfigurationDocument(IntPtr port, [Out] byte[] document, uint capacity, out uint length);

        [DllImport(Library, EntryPoint = "DiffConfigurationDocument", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode DiffConfigurationDocument(IntPtr port, byte[] desired, [Out] byte[] differences, uint capacity,
                                                                  out uint length);

        [DllImport(Library, EntryPoint = "ApplyConfigurationDocument", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern ResultCode ApplyConfigurationDocument(IntPtr port, byte[] desired, uint flags,
                                                                   NativeMethods.ProgressCallback progress, IntPtr context,
                                                                   IntPtr stop, [Out] byte[] outcome, uint capacity, out uint length);

        [DllImport(Library, EntryPoint = "OpenPrinterPort", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern IntPtr OpenPrinterPort(byte[] address, uint timeoutMs, [Out] byte[] error, uint capacity);

        [DllImport(Library, EntryPoint = "ClosePrinterPort", CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern void ClosePrinterPort(IntPtr port);
    }
}
