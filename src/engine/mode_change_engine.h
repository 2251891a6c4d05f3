#ifndef AUTOCUT_ENGINE_MODE_CHANGE_ENGINE_H
#define AUTOCUT_ENGINE_MODE_CHANGE_ENGINE_H

#include "engine/base_engine.h"

namespace autocut {

// The setting-mode transaction that brackets a settings write.
class CModeChangeEngine : public CBaseEngine {
public:
    using CBaseEngine::CBaseEngine;
};

}  // namespace autocut

#endif
