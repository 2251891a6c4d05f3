// A program that uses the Autocut NuGet package as any project would: it
// reads a printer over TCP (autocut-sim in the test) through the native
// library that the package put beside it.
using System;
using Autocut;

static class Program
{
    static int Main(string[] args)
    {
        using (var port = new TcpPrinterPort(args[0], int.Parse(args[1])))
        using (var printer = new Printer(port))
        {
            ushort value;
            AutoCutLogoSetting setting = printer.GetAutomaticPaperCutSetting(Select.All, out value);
            Console.WriteLine("cut setting " + value + ", top logo " + setting.Top.KeyCode1 + "," +
                              setting.Top.KeyCode2 + ", extended 41 " + setting.Extended41);
        }
        return 0;
    }
}
