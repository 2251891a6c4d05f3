#ifndef AUTOCUT_CONFIG_OUTPUT_BOUND_H
#define AUTOCUT_CONFIG_OUTPUT_BOUND_H

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace autocut::config {

// What the texts an object carries are cut to, so that every object has a
// bound known before anything is sent: the port's address, a message, the
// port's account of a failure.
inline constexpr size_t kPortMost = 4096;
inline constexpr size_t kMessageMost = 1024;
inline constexpr size_t kDetailMost = 512;

// The most each call writes, NUL included, after `head` (schema and port):
// whatever the printer holds and however the call ends. Each holds the
// object of a failure too.
uint32_t DocumentBound(const nlohmann::ordered_json& head);
uint32_t DiffBound(const nlohmann::ordered_json& head);
uint32_t ApplyBound(const nlohmann::ordered_json& head);

}  // namespace autocut::config

#endif
