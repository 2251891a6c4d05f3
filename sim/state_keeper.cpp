#include "state_keeper.h"

namespace autocut::sim {

bool StateKeeper::SaveIfChanged(std::string* error) {
    if (file_ == nullptr || printer_.State() == saved_) return true;
    if (!printer_.Save(*file_, error)) return false;
    saved_ = printer_.State();
    return true;
}

}  // namespace autocut::sim
