// The installed Autocut.dll finds the installed library through its dllmap,
// and an engine without a port answers as the library does.
using System;
using Autocut;

static class Check
{
    static int Main()
    {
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
