#pragma once
// The page at "/": the top of each board, and the visitor's own row when their session cookie
// is set. Self-contained: no outside scripts, styles or fonts.
#include <optional>
#include <string>
#include <vector>

#include "server/board/BoardTypes.h"

namespace gecko::server {

struct PageBoard {
  std::string name;
  std::vector<board::BoardEntry> top;
  std::string playerId;                   // empty without a session
  std::optional<board::BoardEntry> own;   // the visitor's row, when ranked
};

// `_playLink`: the browser game is served beside the boards (/play/).
std::string RenderBoardPage(const std::vector<PageBoard>& _boards, bool _playLink = false);
// The page's one inline script (its hash goes into the Content-Security-Policy): it turns a
// "#session=..." link from the game into the session cookie, so the token never reaches a log.
const std::string& BoardPageScript();
std::string HtmlEscape(const std::string& _text);

}  // namespace gecko::server
