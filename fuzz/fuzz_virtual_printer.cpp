// The virtual printer's parser: any bytes in any split give the same state
// and replies as the same bytes at once, and never crash.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "virtual_printer.h"

using autocut::sim::Bytes;
using autocut::sim::VirtualPrinter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint8_t seed = input.ConsumeIntegral<uint8_t>();
    const std::vector<uint8_t> stream = input.ConsumeRemainingBytes<uint8_t>();

    VirtualPrinter whole;
    whole.Consume(stream.data(), stream.size());

    VirtualPrinter pieces;
    size_t at = 0;
    size_t piece = 1 + seed % 13;
    while (at < stream.size()) {
        const size_t n = std::min(piece, stream.size() - at);
        pieces.Consume(stream.data() + at, n);
        at += n;
        piece = 1 + (piece * 7 + seed) % 17;
    }

    FUZZ_CHECK(whole.State() == pieces.State());
    FUZZ_CHECK(whole.InSettingMode() == pieces.InSettingMode());
    FUZZ_CHECK(whole.PrintedBytes() == pieces.PrintedBytes());
    while (whole.HasReply() || pieces.HasReply()) FUZZ_CHECK(whole.TakeReply() == pieces.TakeReply());
    return 0;
}
