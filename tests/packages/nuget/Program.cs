// A program that uses the Autocut NuGet package as any project would: on a
// printer over TCP (autocut-sim in the test) that holds both logos, it
// applies a new cut setting through the configuration library's port for the
// address, then reads the printer back through the C# TCP port and the raw
// export. Both native libraries, and Newtonsoft.Json, come from the packages.
using System;
using Autocut;

static class Program
{
    static string Show(Logo logo)
    {
        return logo == null ? "none" : logo.KeyCode1 + "," + logo.KeyCode2;
    }

    static int Main(string[] args)
    {
        string host = args[0];
        int tcpPort = int.Parse(args[1]);
        using (PrinterPort port = PrinterPort.Open("tcp://" + host + ":" + tcpPort))
        using (var printer = new Printer(port))
        {
            ApplyResult result = printer.Apply("{\"schema\":1,\"cutSetting\":3}");
            ConfigurationDocument held = result.Configuration;
            Console.WriteLine("apply " + result.Outcome + ": " + string.Join(", ", result.Changes) +
                              "; cut setting " + held.CutSetting + ", top " + Show(held.Top) +
                              ", bottom " + Show(held.Bottom));
        }
        using (var port = new TcpPrinterPort(host, tcpPort))
        using (var printer = new Printer(port))
        {
            ushort value;
            AutoCutLogoSetting setting = printer.GetAutomaticPaperCutSetting(Select.All, out value);
            Console.WriteLine("read cut setting " + value + ", top " + setting.Top.KeyCode1 + "," +
                              setting.Top.KeyCode2 + ", bottom " + setting.Bottom.KeyCode1 + "," +
                              setting.Bottom.KeyCode2 + ", extended 41 " + setting.Extended41);
        }
        return 0;
    }
}
