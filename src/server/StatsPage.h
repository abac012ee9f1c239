#pragma once
// The page at "/stats": daily players and how far players get in the story, drawn as inline SVG
// (no script at all, no outside styles or fonts), and the event counts of the last days.
#include <string>

#include "server/EventStore.h"

namespace gecko::server {

// Days from `_sinceDay` to `_today` ("2026-12-24"); days without players show as empty bars.
std::string RenderStatsPage(const EventStats& _stats, const std::string& _sinceDay, const std::string& _today);
// GET /v1/stats's body.
nlohmann::json StatsJson(const EventStats& _stats, const std::string& _sinceDay);

}  // namespace gecko::server
