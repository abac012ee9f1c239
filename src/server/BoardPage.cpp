/*
 * Builds the leaderboard page as one string. RenderBoardPage writes the head with style and script
 * inlined, then an optional section with the visitor's standings, then a section per board whose
 * table rows come from Row. Player and board names pass through HtmlEscape before they join the
 * markup. The visitor is known by the playerId and own row carried in each PageBoard.
 */
#include "server/BoardPage.h"

namespace gecko::server {
namespace {

const char* const STYLE = R"(
:root{color-scheme:dark;--bg:#10261a;--card:#173524;--line:#24533a;--text:#e8f3ea;--dim:#9cc3a8;--you:#b69648}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--text);font:16px/1.4 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif}
header{padding:1.2rem 1rem .4rem;text-align:center}
h1{margin:0;font-size:1.6rem}
header p{margin:.3rem 0 0;color:var(--dim);font-size:.95rem}
main{display:grid;gap:1rem;padding:1rem;max-width:64rem;margin:0 auto}
@media (min-width:48rem){main{grid-template-columns:1fr 1fr}}
section{background:var(--card);border-radius:.8rem;padding:.6rem .8rem 1rem;min-width:0}
h2{font-size:1.15rem;margin:.4rem 0 .6rem}
table{width:100%;border-collapse:collapse;table-layout:fixed}
th,td{padding:.45rem .35rem;border-bottom:1px solid var(--line);text-align:left;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
th{color:var(--dim);font-weight:600;font-size:.85rem}
th.rank,td.rank{width:4.2rem}
th.value,td.value{width:6.5rem;text-align:right;font-variant-numeric:tabular-nums}
tr.you td{color:var(--you);font-weight:700}
tr.gap td{text-align:center;color:var(--dim);border-bottom:none}
p.empty{color:var(--dim)}
section.me{grid-column:1/-1;border:2px solid var(--you)}
section.me ul{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:.4rem 2rem}
section.me b{color:var(--you)}
)";

// Positions count from 0, so position 0 prints as "1.". Without a display name the first six
// characters of the id stand in: "abcdef123" shows as "Player_abcdef", and a shorter id is used
// whole.
std::string Row(const board::BoardEntry& _e, bool _you) {
  std::string name = HtmlEscape(_e.display_name.empty() ? "Player_" + _e.player_id.substr(0, 6) : _e.display_name);
  if (_you) name += " (you)";
  return std::string("<tr") + (_you ? " class=\"you\"" : "") + "><td class=\"rank\">" + std::to_string(_e.position + 1) +
         ".</td><td>" + name + "</td><td class=\"value\">" + std::to_string(_e.value) + "</td></tr>\n";
}

}  // namespace

// The pattern admits only letters, digits, '.', '_' and '-', so the value cannot end the cookie
// early with a ';'. Replacing the location with the bare path drops the fragment and loads the
// page again, now with the cookie.
const std::string& BoardPageScript() {
  static const std::string script =
      "(function(){var h=location.hash;var m=/^#session=([A-Za-z0-9._-]+)$/.exec(h);"
      "if(m){document.cookie='gecko_session='+m[1]+'; path=/; SameSite=Strict; max-age=3600';"
      "location.replace(location.pathname);}})();";
  return script;
}

// One pass over the input, so the '&' of a replacement is not escaped again: "a<b" gives "a&lt;b".
std::string HtmlEscape(const std::string& _text) {
  std::string out;
  out.reserve(_text.size());
  for (char c : _text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RenderBoardPage(const std::vector<PageBoard>& _boards, bool _playLink) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Gecko Run leaderboards</title><style>";
  html += STYLE;
  // Nothing is added between the tags: a Content-Security-Policy hash covers the exact text, so
  // one extra space would stop the script from running.
  html += "</style><script>" + BoardPageScript() + "</script></head><body>\n";
  html += "<header><h1>Gecko Run leaderboards</h1><p>The best endless runs in the forest</p>";
  if (_playLink) html += "<p class=\"play\"><a href=\"/play/\">Play Gecko Run in the browser</a></p>";
  html += "</header>\n<main>\n";
  // A phone shows one board's first rows at a time: the visitor's standing comes first.
  if (!_boards.empty() && !_boards.front().playerId.empty()) {
    html += "<section class=\"me\"><h2>Your runs</h2><ul>\n";
    for (const auto& b : _boards) {
      html += "<li>" + HtmlEscape(b.name) + ": ";
      html += b.own ? "<b>" + std::to_string(b.own->position + 1) + ".</b> with <b>" + std::to_string(b.own->value) + "</b>"
                    : std::string("not ranked yet");
      html += "</li>\n";
    }
    html += "</ul></section>\n";
  }
  for (const auto& b : _boards) {
    bool ownShown = false;
    html += "<section><h2>" + HtmlEscape(b.name) + "</h2>\n";
    if (b.top.empty()) {
      html += "<p class=\"empty\">No runs yet.</p></section>\n";
      continue;
    }
    html += "<table><thead><tr><th class=\"rank\">Rank</th><th>Player</th><th class=\"value\">" +
            std::string(b.name.rfind("Distance", 0) == 0 ? "Distance" : "Score") + "</th></tr></thead><tbody>\n";
    for (const auto& e : b.top) {
      // Without a session playerId is empty, and must not match an entry whose id is empty too.
      bool you = !b.playerId.empty() && e.player_id == b.playerId;
      ownShown = ownShown || you;
      html += Row(e, you);
    }
    // A visitor ranked below the listed rows gets a gap row and then their own; one already listed
    // was highlighted in the loop and is not repeated.
    if (b.own && !ownShown) html += "<tr class=\"gap\"><td colspan=\"3\">&#8942;</td></tr>\n" + Row(*b.own, true);
    html += "</tbody></table></section>\n";
  }
  html += "</main></body></html>\n";
  return html;
}

}  // namespace gecko::server
