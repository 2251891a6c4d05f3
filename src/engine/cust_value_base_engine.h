#ifndef AUTOCUT_ENGINE_CUST_VALUE_BASE_ENGINE_H
#define AUTOCUT_ENGINE_CUST_VALUE_BASE_ENGINE_H

#include "engine/mode_change_engine.h"

namespace autocut {

// The read of customized setting 100, the automatic paper cut value.
class CCustValueBaseEngine : public CModeChangeEngine {
public:
    static constexpr int32_t kReplyReads = 15;

    using CModeChangeEngine::CModeChangeEngine;

    // Asks the printer for setting 100 and decodes its reply; *value is
    // written on RESULT_OK only.
    ResultCode ReadAutoCutValue(uint16_t* value) noexcept;
};

}  // namespace autocut

#endif
