#include "linked_library.h"

namespace autocut::config {

namespace {

support::AutocutLibrary Linked() {
    support::AutocutLibrary library;
#define AUTOCUT_LINKED_EXPORT(name, ordinal) library.name = &::name;
    AUTOCUT_EXPORT_LIST(AUTOCUT_LINKED_EXPORT)
#undef AUTOCUT_LINKED_EXPORT
    return library;
}

}  // namespace

const support::AutocutLibrary& LinkedLibrary() {
    static const support::AutocutLibrary library = Linked();
    return library;
}

}  // namespace autocut::config
