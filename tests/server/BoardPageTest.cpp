// The board page as a phone shows it: headless Chromium loads it from a running server, with
// the session handed over the way the game does it ("/#session=..."), and takes screenshots.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "ServerTestSupport.h"
#include "server/GameServer.h"
#include "board/MemoryBoardStore.h"

namespace gecko::server::test {
namespace {

using nlohmann::json;

// Chromium's output, or none when it failed.
std::optional<std::string> Chromium(const std::vector<std::string>& _args, const std::string& _dir) {
  // Runs the browser through the shell. The profile lives in _dir, so calls with the same
  // directory share it, and stderr goes to a file there that the tests print when a call fails.
  std::string cmd = std::string(GECKO_CHROMIUM) + " --headless=new --no-sandbox --disable-gpu --no-first-run"
                    " --disable-extensions --hide-scrollbars --user-data-dir=" + _dir + "/profile";
  // The quotes keep the shell from splitting or expanding an argument. They hold only as long as
  // the argument has no single quote in it.
  for (const auto& a : _args) cmd += " '" + a + "'";
  cmd += " 2>" + _dir + "/chromium.err";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // pclose gives the exit status of the command. Anything but 0 throws away the output already
  // read, so a caller gets no half-finished page.
  return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// The search moves on by one character after each match, so overlapping matches would be counted
// too.
size_t Count(const std::string& _text, const std::string& _what) {
  size_t n = 0;
  for (size_t p = _text.find(_what); p != std::string::npos; p = _text.find(_what, p + 1)) ++n;
  return n;
}

TEST(BoardPage, ChromiumShowsTheTopHundredAndTheVisitorsOwnRow) {
  // CMake leaves a value ending in NOTFOUND when it cannot find a program. That fails the test
  // here with a clear message instead of skipping it.
  if (std::string(GECKO_CHROMIUM).empty() || std::string(GECKO_CHROMIUM).find("NOTFOUND") != std::string::npos)
    GTEST_FAIL() << "chromium is missing (scripts/setup.sh installs it)";
  board::MemoryBoardStore store;
  const char* names[] = {"Leafhopper", "Mossy", "Fern & Co", "<b>Ana</b>", "Zoé", "Tokay", "Basilisk", "Ivy"};
  // 140 players make both boards longer than the hundred rows a page shows. The first eight keep
  // their bare names, and the later ones get a number added.
  for (int i = 0; i < 140; ++i) {
    std::string pid = "seed" + std::to_string(1000 + i) + "0000000000000000000000000";
    store.FindOrCreatePlayer("seed-device-" + std::to_string(100000 + i), true, pid,
                             std::string(names[i % 8]) + (i >= 8 ? " " + std::to_string(i) : ""));
    store.Submit("Distance Leaderboard", pid, 2000 - i * 13, 1, "");
    store.Submit("Score Leaderboard", pid, 90000 - i * 517, 1, "");
  }
  ServerSettings settings;
  settings.appKey = "page-app-key-0123456789";
  settings.secret = "page-secret-0123456789abcdef0123456789";
  settings.threads = 4;
  GameServer server(store, settings);
  // Port 0 lets the system choose a free port, and Bind returns the one it got. Binding comes
  // before the thread starts, so the port is known when the client is made.
  int port = server.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.Serve(); });
  httplib::Client client("127.0.0.1", port);
  auto login = client.Post("/v1/auth/custom",
                           json{{"app_key", settings.appKey}, {"custom_id", "page-device-0123456789"}, {"create", true},
                                {"display_name", "Gecko Ana"}}.dump(),
                           "application/json");
  ASSERT_TRUE(login && login->status == 200);
  json me = json::parse(login->body);
  // Seeded distances fall by 13 from 2000. 2000 - 130 * 13 = 310 is still above 300 and the next
  // one is not, so 131 players are ahead and the page shows rank 132.
  store.Submit("Distance Leaderboard", me["player_id"], 300, 2, "");  // position 131: below the top 100
  // The fourth seeded score is 90000 - 3 * 517 = 88449 and the fifth is below 88000, so four
  // players are ahead.
  store.Submit("Score Leaderboard", me["player_id"], 88000, 2, "");    // inside the top 100

  // A visit without a session, so no row may be marked as the visitor's own.
  auto plain = client.Get("/");
  ASSERT_TRUE(plain && plain->status == 200);
  EXPECT_EQ(Count(plain->body, "<tr class=\"you\">"), 0u);
  EXPECT_FALSE(std::regex_search(plain->body, std::regex(R"((src|href)\s*=\s*["']?(https?:)?//)")))
      << "no outside scripts, styles or fonts";
  // One seeded name contains markup. It has to arrive escaped, as text to read and not as a tag.
  EXPECT_NE(plain->body.find("&lt;b&gt;Ana&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(plain->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  EXPECT_NE(plain->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos)
      << "no other site may frame the page";
  EXPECT_EQ(plain->get_header_value("X-Frame-Options"), "DENY") << "for browsers without frame-ancestors";

  std::string dir = TempDir("page");
  // A browser does not send the part after # to the server, so the page's own script has to pass
  // the session on. A plain HTTP client could not test that.
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/#session=" + me["session"].get<std::string>();
  // The time budget gives the page's scripts and requests a chance to finish before the document
  // is written out.
  auto dom = Chromium({"--virtual-time-budget=4000", "--dump-dom", url}, dir);
  ASSERT_TRUE(dom) << ReadText(dir + "/chromium.err");
  EXPECT_NE(dom->find("Distance Leaderboard"), std::string::npos);
  EXPECT_NE(dom->find("Score Leaderboard"), std::string::npos);
  EXPECT_EQ(Count(*dom, "<tr class=\"you\">"), 2u) << "the own row on both boards, via the cookie";
  EXPECT_NE(dom->find("<td class=\"rank\">132.</td><td>Gecko Ana (you)"), std::string::npos);
  EXPECT_EQ(Count(*dom, "<td class=\"rank\">"), 100u + 1 + 100) << "top 100 of each, plus the own row below one";
  EXPECT_NE(dom->find("<li>Distance Leaderboard: <b>132.</b> with <b>300</b></li>"), std::string::npos);
  EXPECT_EQ(plain->body.find("Your runs"), std::string::npos);

  std::filesystem::create_directories(GECKO_SCREENSHOT_DIR);
  for (auto [file, size] : {std::pair{"server_board_phone.png", "412,1800"}, std::pair{"server_board_desktop.png", "1280,900"}}) {
    std::string png = std::string(GECKO_SCREENSHOT_DIR) + "/" + file;
    // A picture from an earlier run would otherwise satisfy the check that the file exists.
    std::filesystem::remove(png);
    ASSERT_TRUE(Chromium({"--virtual-time-budget=4000", std::string("--window-size=") + size, "--screenshot=" + png, url}, dir))
        << ReadText(dir + "/chromium.err");
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_GT(std::filesystem::file_size(png), 20'000u) << "a page with two tables, not a blank";
  }
  // Serve has to return before the thread can be joined, so Stop comes first.
  server.Stop();
  serving.join();
}

}  // namespace
}  // namespace gecko::server::test
