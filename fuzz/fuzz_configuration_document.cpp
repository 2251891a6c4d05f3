// The strict readers of people's files: any text is either refused with a
// message or read, and what is read prints as text that reads back the same.
// The configuration document and the virtual printer's state file, which
// holds one, both take every input.
#include <string>

#include "configuration_document.h"
#include "fuzz_support.h"
#include "virtual_printer.h"

using autocut::sim::VirtualPrinter;
using autocut::config::Configuration;
using autocut::config::ConfigurationDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;

    ConfigurationDocument document;
    if (ConfigurationDocument::Parse(text, "fuzz", &document, &error)) {
        Configuration applied;
        if (document.ApplyTo(Configuration{}, &applied, &error)) {
            const std::string printed = ConfigurationDocument::Text(applied);
            ConfigurationDocument again;
            FUZZ_CHECK(ConfigurationDocument::Parse(printed, "printed", &again, &error));
            Configuration reapplied;
            FUZZ_CHECK(again.ApplyTo(Configuration{}, &reapplied, &error));
            FUZZ_CHECK(reapplied == applied);
            FUZZ_CHECK(ConfigurationDocument::Text(reapplied) == printed);
        }
    } else {
        FUZZ_CHECK(error.rfind("fuzz: ", 0) == 0);
    }

    VirtualPrinter printer;
    if (printer.LoadStateText(text, "fuzz", &error)) {
        VirtualPrinter again;
        FUZZ_CHECK(again.LoadStateText(printer.StateText(), "printed", &error));
        FUZZ_CHECK(again.State() == printer.State());
    } else {
        FUZZ_CHECK(error.rfind("fuzz: ", 0) == 0);
        FUZZ_CHECK(printer.State() == VirtualPrinter().State());
    }
    return 0;
}
