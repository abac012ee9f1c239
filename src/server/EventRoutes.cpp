// The collector's routes: POST /v1/events, GET /v1/stats and /stats, and GET /json.
#include <httplib.h>

#include <ctime>

#include "server/GameServer.h"
#include "server/ServerReply.h"
#include "server/StatsPage.h"

namespace gecko::server {
namespace {

// The refusal text in GetStats spells this number out, so the two change together.
constexpr int MAX_STATS_DAYS = 366;

// The UTC calendar day of a time in milliseconds: 0 gives "1970-01-01". Zero padding makes text
// order the same as date order.
std::string DayOf(int64_t _ms) {
  std::time_t secs = static_cast<std::time_t>(_ms / 1000);
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char day[32];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  return day;
}

}  // namespace

// The checks run from cheap to costly: rate limit, size and app key come before any event is
// examined. Bad events do not sink the batch; they are listed in the reply by index, while the
// valid ones go to the store in a single call.
void GameServer::PostEvents(const httplib::Request& _req, httplib::Response& _resp) {
  std::string client = Client(_req);
  if (!Limit(m_eventLimit, "ip:" + client, _resp)) return;
  if (!m_settings.events) return Fail(_resp, 503, "this server collects no events");
  if (_req.body.size() > MAX_BATCH_BYTES) return Fail(_resp, 413, "body over 256 KB");
  // With exceptions turned off, malformed JSON yields a discarded value, which the next check
  // turns into a 400.
  nlohmann::json body = nlohmann::json::parse(_req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return Fail(_resp, 400, "body must be a JSON object");
  if (!body.contains("app_key") || !body["app_key"].is_string() ||
      !ConstantTimeEquals(body["app_key"].get<std::string>(), m_settings.appKey))
    return Fail(_resp, 401, "wrong app key");
  if (!body.contains("events") || !body["events"].is_array() || body["events"].empty())
    return Fail(_resp, 400, "events must be a list of 1 to 500 events");
  if (body["events"].size() > MAX_BATCH_EVENTS) return Fail(_resp, 413, "a batch holds at most 500 events");
  BatchCheck check = CheckEvents(body["events"], m_settings.eventNames, NowMs());
  // The valid events are kept; the client drops only those listed, each with its reason.
  nlohmann::json refused = nlohmann::json::array();
  for (const RefusedEvent& r : check.refused) refused.push_back({{"index", r.index}, {"reason", r.reason}});
  // The batch was not empty, so no valid event means at least one refused, and front() has an
  // element to return.
  if (check.events.empty())
    return Reply(_resp, 400, {{"code", CodeFor(400)}, {"message", check.refused.front().reason}, {"refused", refused}});
  auto counts = m_settings.events->Store(check.events, NowMs());
  if (!counts) return Unavailable(_resp, "event store unavailable");
  Reply(_resp, 200, {{"accepted", counts->accepted}, {"duplicate", counts->duplicate}, {"refused", refused}});
}

void GameServer::GetStats(const httplib::Request& _req, httplib::Response& _resp, bool _page) {
  std::string client = Client(_req);
  if (!Limit(m_readLimit, "ip:" + client, _resp)) return;
  int days = m_settings.statsDays;
  if (_req.has_param("days")) {
    const std::string text = _req.get_param_value("days");
    // At most three digits keeps stoi from throwing on empty, non-numeric or huge text. Anything
    // else becomes 0, which the range check refuses, as it does "999".
    days = text.size() <= 3 && !text.empty() && text.find_first_not_of("0123456789") == std::string::npos
               ? std::stoi(text)
               : 0;
    if (days < 1 || days > MAX_STATS_DAYS) return Fail(_resp, 400, "days must be a whole number from 1 to 366");
  }
  if (!m_settings.events) return Fail(_resp, 503, "this server collects no events");
  // Today counts as one of the days, hence the minus one: 30 days asked for on 2026-12-30 start at
  // 2026-12-01, and 1 day starts today. The cast comes first because the product can exceed a
  // 32-bit int.
  std::string since = DayOf(NowMs() - static_cast<int64_t>(days - 1) * 86'400'000);
  auto stats = m_settings.events->Stats(since, DayOf(NowMs()));
  if (!stats) return Unavailable(_resp, "event store unavailable");
  if (!_page) return Reply(_resp, 200, StatsJson(*stats, since));
  // Charts are inline SVG: the page needs no script, so it allows none.
  _resp.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
  _resp.set_header("X-Content-Type-Options", "nosniff");
  _resp.set_header("Referrer-Policy", "no-referrer");
  _resp.set_header("Cache-Control", "no-store");
  _resp.set_content(RenderStatsPage(*stats, since, DayOf(NowMs())), "text/html; charset=utf-8");
}

// Looks up the address that Client reports for the request, so the caller cannot ask about another
// address through a parameter. A missing database is a 503, an address without a country a 404.
void GameServer::GetCountry(const httplib::Request& _req, httplib::Response& _resp) {
  std::string client = Client(_req);
  if (!Limit(m_readLimit, "ip:" + client, _resp)) return;
  if (!m_settings.countries) return Fail(_resp, 503, "no country database is loaded");
  auto country = m_settings.countries->Country(client);
  if (!country) return Fail(_resp, 404, "unknown_country", "no country is known for this address");
  Reply(_resp, 200, {{"country", *country}});
}

}  // namespace gecko::server
