// The installed Autocut.dll finds both installed libraries through its
// dllmap: an engine without a port answers as the library does, and an
// address of no known form is refused by the configuration library.
using System;
using Autocut;

static class Check
{
    static int Main()
    {
        try
        {
            PrinterPort.Open("lpt1:").Dispose();
            Console.Error.WriteLine("an address of no known form was opened");
            return 1;
        }
        catch (ArgumentException error)
        {
            if (!error.Message.StartsWith("bad port address \"lpt1:\""))
            {
                Console.Error.WriteLine(error.Message);
                return 1;
            }
        }
        using (var printer = new Printer(null))
        {
            try
            {
                printer.SetNotUseThisFunctionSetting();
            }
            catch (AutocutException error)
            {
                if (error.Code == ResultCode.ErrParam) return 0;
                Console.Error.WriteLine(error.Message);
                return 1;
            }
        }
        Console.Error.WriteLine("an engine without a port reported success");
        return 1;
    }
}
