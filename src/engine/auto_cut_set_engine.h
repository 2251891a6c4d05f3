#ifndef AUTOCUT_ENGINE_AUTO_CUT_SET_ENGINE_H
#define AUTOCUT_ENGINE_AUTO_CUT_SET_ENGINE_H

#include "engine/cust_value_base_engine.h"

namespace autocut {

// The engine the host holds: the write of customized setting 100 and the
// operations behind the exports.
class CAutoCutSetEngine : public CCustValueBaseEngine {
public:
    explicit CAutoCutSetEngine(PrinterPort* port) noexcept;
    ~CAutoCutSetEngine() override;
};

}  // namespace autocut

#endif
