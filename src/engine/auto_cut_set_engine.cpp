#include "engine/auto_cut_set_engine.h"

namespace autocut {

CAutoCutSetEngine::CAutoCutSetEngine(PrinterPort* port) noexcept : CCustValueBaseEngine(port) {}

CAutoCutSetEngine::~CAutoCutSetEngine() = default;

}  // namespace autocut
