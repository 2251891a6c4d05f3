#ifndef AUTOCUT_BENCH_END_TO_END_OPERATIONS_H
#define AUTOCUT_BENCH_END_TO_END_OPERATIONS_H

#include "autocut/autocut.h"
#include "export_cases.h"

namespace autocut_bench {

// What autocutctl's set-cut 3 does.
inline ResultCode SetCut(EngineHandle engine) {
    const uint16_t value = 3;
    return SetCloserToAutoCutSetting(engine, &value);
}

using Operation = ResultCode (*)(EngineHandle);

// What autocutctl's show does: setting 100, both logos and the extended items.
constexpr Operation Show = autocut_test::ReadEverything;

}  // namespace autocut_bench

#endif
