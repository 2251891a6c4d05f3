// The installed Autocut.dll finds both installed libraries through its
// dllmap: an engine without a port answers as the library does, and an
// address of no known form is refused by the configuration library.
using System;
using Autocut;

static class Check
{
    static int Main()
    {
        // The library first: the configuration library needs it loaded (or found).
        return EngineWithoutAPort() && AddressOfNoKnownForm() ? 0 : 1;
    }

    static bool EngineWithoutAPort()
    {
        using (var printer = new Printer(null))
        {
            try
            {
                printer.SetNotUseThisFunctionSetting();
            }
            catch (AutocutException error)
            {
                if (error.Code == ResultCode.ErrParam) return true;
                Console.Error.WriteLine(error.Message);
                return false;
            }
        }
        Console.Error.WriteLine("an engine without a port reported success");
        return false;
    }

    static bool AddressOfNoKnownForm()
    {
        try
        {
            PrinterPort.Open("lpt1:").Dispose();
        }
        catch (ArgumentException error)
        {
            if (error.Message.StartsWith("bad port address \"lpt1:\"")) return true;
            Console.Error.WriteLine(error.Message);
            return false;
        }
        Console.Error.WriteLine("an address of no known form was opened");
        return false;
    }
}
