/*
 * Builds the statistics page and its JSON form from counts that are already grouped. The page
 * grows as one string from top to bottom: players per day, one chart for each stage, then event
 * totals. Days supplies the calendar for the first chart, so that gaps in the data still take up a
 * slot, and BarChart draws both kinds of chart. Labels, event names and the header's dates go
 * through HtmlEscape before they enter the markup.
 */
#include "server/StatsPage.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "server/BoardPage.h"

namespace gecko::server {
namespace {

// The class names are shared with the markup below: "p" and "r" colour the bars of the two kinds
// of chart, "v" marks the value texts and "n" the number columns. Rename them in both places.
const char* const STYLE = R"(
:root{color-scheme:dark;--bg:#10261a;--card:#173524;--line:#24533a;--text:#e8f3ea;--dim:#9cc3a8;--bar:#7fc86a;--bar2:#b69648}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--text);font:16px/1.4 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif}
header{padding:1.2rem 1rem .4rem;text-align:center}
h1{margin:0;font-size:1.6rem}
header p{margin:.3rem 0 0;color:var(--dim);font-size:.95rem}
main{display:grid;gap:1rem;padding:1rem;max-width:64rem;margin:0 auto}
section{background:var(--card);border-radius:.8rem;padding:.6rem .8rem 1rem;min-width:0}
h2{font-size:1.15rem;margin:.4rem 0 .6rem}
h3{font-size:1rem;margin:.8rem 0 .3rem;color:var(--dim)}
svg{width:100%;height:auto;display:block}
svg text{fill:var(--dim);font-size:11px}
svg text.v{fill:var(--text)}
svg line{stroke:var(--line)}
rect.p{fill:var(--bar)}
rect.r{fill:var(--bar2)}
table{width:100%;border-collapse:collapse}
th,td{padding:.4rem .35rem;border-bottom:1px solid var(--line);text-align:left}
th{color:var(--dim);font-weight:600;font-size:.85rem}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
p.empty{color:var(--dim)}
)";

struct Bar {
  std::string label;
  int64_t value = 0;
};

// Bars on a baseline, each with its value above and its label below.
std::string BarChart(const std::vector<Bar>& _bars, const char* _class) {
  // These are viewBox units; the style stretches the drawing to the section's width. Bars get 200
  // - 18 - 26 = 156 units of height, and `top` leaves room for the value above the tallest one.
  const int width = 640, height = 200, top = 18, bottom = 26;
  // Starting at 1 keeps the division below valid when every value is 0.
  int64_t most = 1;
  for (const Bar& b : _bars) most = std::max(most, b.value);
  const double slot = static_cast<double>(width) / static_cast<double>(std::max<size_t>(_bars.size(), 1));
  const double barWidth = std::max(2.0, slot * 0.7);
  // Labels thin out so that they never overlap: about one per 44 pixels.
  const size_t every = std::max<size_t>(1, static_cast<size_t>(44.0 / slot) + (slot < 44.0 ? 1 : 0));
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                    "\" role=\"img\" xmlns=\"http://www.w3.org/2000/svg\">";
  svg += "<line x1=\"0\" x2=\"" + std::to_string(width) + "\" y1=\"" + std::to_string(height - bottom) + "\" y2=\"" +
         std::to_string(height - bottom) + "\"/>";
  char buf[256];
  for (size_t i = 0; i < _bars.size(); ++i) {
    // The largest value fills all 156 units. Half of it gives 78, and as y grows downwards its bar
    // starts at 200 - 26 - 78 = 96.
    const double h = static_cast<double>(_bars[i].value) / static_cast<double>(most) * (height - top - bottom);
    const double x = slot * static_cast<double>(i) + (slot - barWidth) / 2;
    const double y = height - bottom - h;
    // The buffer takes just fixed text and numbers. Labels are appended to the string directly,
    // since their length has no bound here.
    std::snprintf(buf, sizeof buf, "<rect class=\"%s\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"2\">",
                  _class, x, y, barWidth, h);
    svg += buf;
    // Browsers show the title on hover, which keeps the number within reach where the text above
    // the bar is left out.
    svg += "<title>" + HtmlEscape(_bars[i].label) + ": " + std::to_string(_bars[i].value) + "</title></rect>";
    std::snprintf(buf, sizeof buf, "<text class=\"v\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">", x + barWidth / 2,
                  y - 4);
    // More than 31 bars are too narrow for numbers side by side.
    if (_bars.size() <= 31 && _bars[i].value > 0) svg += buf + std::to_string(_bars[i].value) + "</text>";
    // Counted from the last bar, so that today always has its label; none runs off an edge.
    if ((_bars.size() - 1 - i) % every == 0) {
      const double centre = std::clamp(x + barWidth / 2, 20.0, width - 20.0);
      std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">", centre, height - 8);
      svg += buf + HtmlEscape(_bars[i].label) + "</text>";
    }
  }
  return svg + "</svg>\n";
}

// Every day from `_from` to `_to`, both included (at most a year and a bit).
std::vector<std::string> Days(const std::string& _from, const std::string& _to) {
  std::vector<std::string> days;
  std::tm tm{};
  // A start that does not read as three numbers gives no days, and so a chart without bars.
  if (std::sscanf(_from.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return days;
  // std::tm counts years from 1900 and months from 0.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_hour = 12;
  // timegm reads the fields as UTC, where steps of 86400 seconds meet no clock changes, so each
  // step lands at noon of the next day.
  std::time_t t = timegm(&tm);
  for (int i = 0; i < 400; ++i, t += 86400) {
    std::tm d{};
    gmtime_r(&t, &d);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.tm_year + 1900, d.tm_mon + 1, d.tm_mday);
    // Text order equals date order because the fields are padded with zeros. A start after `_to`
    // gives an empty list.
    if (text > _to) break;
    days.push_back(text);
  }
  return days;
}

}  // namespace

nlohmann::json StatsJson(const EventStats& _stats, const std::string& _sinceDay) {
  // Made as arrays explicitly, so that an empty list is written as [] and not as null.
  nlohmann::json counts = nlohmann::json::array(), players = nlohmann::json::array(), reached = nlohmann::json::array();
  for (const auto& c : _stats.counts) counts.push_back({{"day", c.day}, {"name", c.name}, {"sink", c.sink}, {"count", c.count}});
  for (const auto& p : _stats.players) players.push_back({{"day", p.day}, {"players", p.players}});
  for (const auto& r : _stats.reached) reached.push_back({{"stage", r.stage}, {"level", r.level}, {"players", r.players}});
  return {{"since", _sinceDay}, {"counts", counts}, {"players", players}, {"reached", reached}};
}

std::string RenderStatsPage(const EventStats& _stats, const std::string& _sinceDay, const std::string& _today) {
  const std::vector<std::string> days = Days(_sinceDay, _today);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Gecko Run statistics</title><style>";
  html += STYLE;
  html += "</style></head><body>\n<header><h1>Gecko Run statistics</h1><p>" + HtmlEscape(_sinceDay) + " to " + HtmlEscape(_today) +
          " (UTC), from the game's anonymous statistics</p></header>\n<main>\n";

  html += "<section><h2>Players per day</h2>\n";
  if (_stats.players.empty()) {
    html += "<p class=\"empty\">No events yet.</p>";
  } else {
    std::map<std::string, int64_t> byDay;
    for (const auto& p : _stats.players) byDay[p.day] = p.players;
    std::vector<Bar> bars;
    // Cuts off the year, so "2026-12-24" is labelled "12-24". The count test keeps the lookup from
    // adding days to the map.
    for (const auto& d : days) bars.push_back({d.substr(5), byDay.count(d) ? byDay[d] : 0});
    html += BarChart(bars, "p");
  }
  html += "</section>\n<section><h2>How far players get</h2>\n";
  if (_stats.reached.empty()) html += "<p class=\"empty\">No story levels played yet.</p>";
  // The map puts the stages in number order. Levels stay in the order of the input, and a level
  // missing there gets no bar.
  std::map<int, std::vector<Bar>> stages;
  for (const auto& r : _stats.reached) stages[r.stage].push_back({"L" + std::to_string(r.level), r.players});
  for (const auto& [stage, bars] : stages) {
    html += "<h3>Stage " + std::to_string(stage) + ": players per level</h3>\n";
    html += BarChart(bars, "r");
  }
  html += "</section>\n<section><h2>Events</h2>\n";
  if (_stats.counts.empty()) {
    html += "<p class=\"empty\">No events yet.</p>";
  } else {
    std::map<std::string, std::pair<int64_t, int64_t>> totals;  // name: analytics, attribution
    // Adds up all days for each name. Any sink other than "attribution" lands in the analytics
    // column.
    for (const auto& c : _stats.counts) (c.sink == "attribution" ? totals[c.name].second : totals[c.name].first) += c.count;
    html += "<table><thead><tr><th>Event</th><th class=\"n\">Analytics</th><th class=\"n\">Attribution</th></tr></thead><tbody>\n";
    for (const auto& [name, t] : totals)
      html += "<tr><td>" + HtmlEscape(name) + "</td><td class=\"n\">" + std::to_string(t.first) + "</td><td class=\"n\">" +
              std::to_string(t.second) + "</td></tr>\n";
    html += "</tbody></table>";
  }
  html += "</section>\n</main></body></html>\n";
  return html;
}

}  // namespace gecko::server
