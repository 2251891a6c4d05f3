#ifndef AUTOCUT_ENGINE_CUST_VALUE_BASE_ENGINE_H
#define AUTOCUT_ENGINE_CUST_VALUE_BASE_ENGINE_H

#include "engine/mode_change_engine.h"

namespace autocut {

// The read of customized setting 100.
class CCustValueBaseEngine : public CModeChangeEngine {
public:
    using CModeChangeEngine::CModeChangeEngine;
};

}  // namespace autocut

#endif
