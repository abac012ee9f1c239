// The events validator on any JSON: every event of a batch is either taken or refused with a
// reason, never both, never lost.
#include "ServerFuzzSupport.h"

#include <set>

#include <nlohmann/json.hpp>

#include "server/EventSchema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gecko;
  // Static, so the names are built once and reused by later runs.
  static const auto NAMES = server::DefaultEventNames();
  constexpr int64_t NOW_MS = 1'798'000'000'000;  // late December 2026
  // With exceptions off, malformed JSON comes back as a discarded value.
  auto batch = nlohmann::json::parse(fuzz::ServerText(data, size), nullptr, false);
  if (batch.is_discarded()) return 0;
  // A lone value becomes a batch of one, so an input of 7 is checked as [7].
  if (!batch.is_array()) batch = nlohmann::json::array({batch});
  server::BatchCheck check = server::CheckEvents(batch, NAMES, NOW_MS);
  // A batch of five with two refused must leave exactly three events.
  if (check.events.size() + check.refused.size() != batch.size()) fuzz::ServerFail("events lost or doubled", "");
  std::set<size_t> refused;
  for (const auto& r : check.refused) {
    // The range is tested first; a repeated index then fails the insert.
    if (r.index >= batch.size() || !refused.insert(r.index).second) fuzz::ServerFail("refused index out of place", "");
    if (r.reason.empty()) fuzz::ServerFail("refused without a reason", "");
  }
  for (const auto& e : check.events) {
    if (e.day != e.time.substr(0, 10)) fuzz::ServerFail("day not the time's date", e.time);
    if (e.sink != "analytics" && e.sink != "attribution") fuzz::ServerFail("unknown sink taken", e.sink);
    if (e.id.empty() || e.id.size() > 64) fuzz::ServerFail("id out of bounds taken", e.id);
    const auto ms = server::ParseUtcTime(e.time);
    // Thirty days back to one day ahead, both ends included. The LL matters: 30 days is
    // 2,592,000,000 ms, more than a 32-bit int holds.
    if (!ms || *ms < NOW_MS - 30LL * 86'400'000 || *ms > NOW_MS + 86'400'000)
      fuzz::ServerFail("event outside the accepted window taken", e.time);
  }
  return 0;
}
