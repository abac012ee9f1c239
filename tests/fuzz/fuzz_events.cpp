// The events validator on any JSON: a batch is taken whole or not at all.
#include "ServerFuzzSupport.h"

#include <nlohmann/json.hpp>

#include "server/EventSchema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gecko;
  static const auto NAMES = server::DefaultEventNames();
  auto batch = nlohmann::json::parse(fuzz::ServerText(data, size), nullptr, false);
  if (batch.is_discarded()) return 0;
  if (!batch.is_array()) batch = nlohmann::json::array({batch});
  server::BatchCheck check = server::CheckEvents(batch, NAMES);
  if (!check.error.empty() && !check.events.empty()) fuzz::ServerFail("a refused batch keeps events", check.error);
  if (check.error.empty() && check.events.size() != batch.size()) fuzz::ServerFail("events lost from a taken batch", "");
  for (const auto& e : check.events) {
    if (e.day != e.time.substr(0, 10)) fuzz::ServerFail("day not the time's date", e.time);
    if (e.sink != "analytics" && e.sink != "attribution") fuzz::ServerFail("unknown sink taken", e.sink);
    if (e.id.empty() || e.id.size() > 64) fuzz::ServerFail("id out of bounds taken", e.id);
  }
  return 0;
}
