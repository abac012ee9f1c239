// One suite for every board store: what the game and the server rely on, whatever holds the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <random>

#include <hiredis/hiredis.h>

#include "ServerTestSupport.h"
#include "server/RedisBoardStore.h"
#include "board/MemoryBoardStore.h"
#include "board/SqliteBoardStore.h"

namespace gecko::server::test {
namespace {

using board::BoardStore;
const std::string DIST = "Distance Leaderboard";

// The parameter of the suite. The name decides which server SetUp starts and also becomes the
// suffix of the test's name; make opens a store at the place SetUp prepared.
struct StoreMaker {
  std::string name;
  // _where is a file path or a server address, depending on the store. A null result means that
  // opening failed, and SetUp turns that into a test failure.
  std::function<std::unique_ptr<BoardStore>(std::string& _where)> make;
};

// gtest finds this by argument-dependent lookup when it prints a parameter. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const StoreMaker& _maker, std::ostream* _os) { *_os << _maker.name; }

// Gives each test a store of its own with nothing in it, on its own server or temporary path, so
// positions and counts can be written as plain numbers.
class BoardConformance : public ::testing::TestWithParam<StoreMaker> {
 protected:
  void SetUp() override {
    if (GetParam().name == "redis") {
      m_redis = std::make_unique<RedisProcess>();
      // An empty address is how the helper reports that the server did not come up. A fatal
      // failure in SetUp makes gtest skip the test body, so no test runs without a store.
      ASSERT_FALSE(m_redis->Address().empty()) << "redis-server did not start (scripts/setup.sh installs it)";
      m_where = m_redis->Address();
    } else if (GetParam().name == "cluster") {
      m_cluster = std::make_unique<RedisClusterProcess>();
      ASSERT_FALSE(m_cluster->Address().empty()) << "a three-node Redis Cluster could not be formed";
      m_where = m_cluster->Address();
    } else {
      // Both the memory and the SQLite store come here. The memory maker ignores the path.
      m_where = TempDir("conf") + "/board.db";
    }
    m_store = GetParam().make(m_where);
    ASSERT_TRUE(m_store);
  }
  // Opens the same place a second time, as a restarted server would. The Redis process keeps
  // running meanwhile, so this tests a new connection and not a restart of Redis. The caller has
  // to put the result back into m_store, which is null until then.
  std::unique_ptr<BoardStore> Reopen() {
    // The old store has to be gone before the new one opens, or the two would overlap and the test
    // would not show what was kept.
    m_store.reset();
    return GetParam().make(m_where);
  }
  // Submits without a run token and checks only the status, so it also accepts a value that does
  // not improve anything. A failed ASSERT here leaves this helper but not the test that called it.
  void Put(const std::string& _player, int64_t _value, int64_t _at) {
    ASSERT_EQ(m_store->Submit(DIST, _player, _value, _at, "").status, board::SubmitStatus::Ok);
  }
  std::vector<std::string> TopIds(int64_t _start, int _limit) {
    std::vector<std::string> ids;
    for (auto& e : m_store->Top(DIST, _start, _limit)) ids.push_back(e.player_id);
    return ids;
  }

  // Members are destroyed in reverse order, so m_store, declared last, lets go of its connection
  // before the server processes end.
  std::unique_ptr<RedisProcess> m_redis;
  std::unique_ptr<RedisClusterProcess> m_cluster;
  std::string m_where;
  std::unique_ptr<BoardStore> m_store;
};

// The number is padded with zeros to 31 digits, giving 32 characters with the letter. Padding
// makes text order equal number order, so Pid(2) sorts before Pid(10), which the tie tests count
// on.
std::string Pid(int _i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "p%031d", _i);
  return buf;
}

// Being unranked is told by a flag of its own, because position 0 is a real place, the first one.
TEST_P(BoardConformance, EmptyBoardHasNoRowsAndNobodyRanked) {
  EXPECT_EQ(m_store->Count(DIST), 0);
  EXPECT_TRUE(m_store->Top(DIST, 0, 100).empty());
  auto around = m_store->Around(DIST, Pid(1), 8);
  EXPECT_FALSE(around.ranked);
  EXPECT_TRUE(around.entries.empty());
}

TEST_P(BoardConformance, OneEntryIsPositionZeroForEveryLimit) {
  ASSERT_TRUE(m_store->FindOrCreatePlayer("device-000000000001", true, Pid(1), "Gecko"));
  auto r = m_store->Submit(DIST, Pid(1), 42, 1000, "");
  EXPECT_TRUE(r.improved);
  EXPECT_EQ(r.position, 0);
  // A window larger than the board shrinks to the rows there are, so limits 8 and 100 also give
  // the single row.
  for (int limit : {1, 8, 100}) {
    auto around = m_store->Around(DIST, Pid(1), limit);
    ASSERT_TRUE(around.ranked);
    ASSERT_EQ(around.entries.size(), 1u) << limit;
    EXPECT_EQ(around.entries[0].position, 0);
    EXPECT_EQ(around.entries[0].value, 42);
    EXPECT_EQ(around.entries[0].display_name, "Gecko");
  }
  EXPECT_EQ(TopIds(0, 1), std::vector<std::string>{Pid(1)});
  // Starting just past the last row gives an empty list, not the last row again.
  EXPECT_TRUE(m_store->Top(DIST, 1, 8).empty());
}

// The rows go in almost back to front, so insertion order cannot produce the right answer. 30
// leads; of the three tens, time 1000 beats 2000; of the two at 1000, Pid(3) beats Pid(4); the
// zero comes last.
TEST_P(BoardConformance, TiesGoToTheEarlierRunThenTheLowerPlayerId) {
  Put(Pid(5), 10, 2000);
  Put(Pid(4), 10, 1000);
  Put(Pid(3), 10, 1000);
  Put(Pid(2), 30, 5000);
  Put(Pid(1), 0, 100);
  EXPECT_EQ(TopIds(0, 100), (std::vector<std::string>{Pid(2), Pid(3), Pid(4), Pid(5), Pid(1)}));
  auto top = m_store->Top(DIST, 0, 100);
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].position, static_cast<int64_t>(i));
  EXPECT_EQ(top[1].achieved_ms, 1000);
  // A value of zero is a result like any other and keeps its row.
  EXPECT_EQ(top[4].value, 0);
}

TEST_P(BoardConformance, ALowerOrEqualValueNeverReplacesABest) {
  Put(Pid(1), 50, 1000);
  Put(Pid(2), 40, 1000);
  auto lower = m_store->Submit(DIST, Pid(1), 20, 3000, "");
  EXPECT_FALSE(lower.improved);
  // A submission that changes nothing still reports where the player stands with the best already
  // stored.
  EXPECT_EQ(lower.position, 0);
  auto equal = m_store->Submit(DIST, Pid(1), 50, 4000, "");
  EXPECT_FALSE(equal.improved);
  auto top = m_store->Top(DIST, 0, 2);
  EXPECT_EQ(top[0].value, 50);
  EXPECT_EQ(top[0].achieved_ms, 1000);  // the time of the best, not of the last try
  // 60 beats the leader's 50, so the player moves from position 1 to 0. The new best replaces the
  // old row, which is why the count stays at two.
  auto higher = m_store->Submit(DIST, Pid(2), 60, 5000, "");
  EXPECT_TRUE(higher.improved);
  EXPECT_EQ(higher.position, 0);
  EXPECT_EQ(m_store->Count(DIST), 2);
}

// The window starts half the limit above the player and is then pushed back inside the board.
// Position 10 with limit 8 starts at 10 - 4 = 6; position 1 would start at -3 and is moved to 0;
// position 19 would start at 15 and is moved to 20 - 8 = 12, so it still has eight rows.
TEST_P(BoardConformance, AroundWindowIsCentredAndShiftedAtTheEdges) {
  for (int i = 0; i < 20; ++i) Put(Pid(i), 1000 - i, 1);  // Pid(i) sits at position i
  struct Case {
    int player, limit;
    int64_t firstPosition;
    size_t rows;
  };
  for (Case c : {Case{0, 8, 0, 8}, Case{1, 8, 0, 8}, Case{10, 8, 6, 8}, Case{19, 8, 12, 8}, Case{18, 8, 12, 8},
                 Case{7, 1, 7, 1}, Case{19, 1, 19, 1}, Case{10, 100, 0, 20}, Case{10, 3, 9, 3}}) {
    auto around = m_store->Around(DIST, Pid(c.player), c.limit);
    ASSERT_TRUE(around.ranked);
    ASSERT_EQ(around.entries.size(), c.rows) << "player " << c.player << " limit " << c.limit;
    EXPECT_EQ(around.entries.front().position, c.firstPosition) << "player " << c.player << " limit " << c.limit;
    for (size_t k = 0; k < around.entries.size(); ++k) {
      EXPECT_EQ(around.entries[k].position, c.firstPosition + static_cast<int64_t>(k));
      // Works because player number and position are the same here, so the expected id follows
      // from the position alone.
      EXPECT_EQ(around.entries[k].player_id, Pid(static_cast<int>(c.firstPosition + static_cast<int64_t>(k))));
    }
  }
  // Top does not shift its window as Around does: from position 19 of 20 only one row is left,
  // whatever the limit.
  EXPECT_EQ(TopIds(19, 8), std::vector<std::string>{Pid(19)});
  EXPECT_EQ(TopIds(5, 2), (std::vector<std::string>{Pid(5), Pid(6)}));
  EXPECT_FALSE(m_store->Around(DIST, Pid(99), 8).ranked);
  EXPECT_FALSE(m_store->Around("Score Leaderboard", Pid(3), 8).ranked);  // boards are apart
}

// A run token ties a submission to its first value. Sending the same pair again repeats the first
// answer, while another value under that token is a conflict and leaves the board alone.
TEST_P(BoardConformance, ARunTokenCountsOnceAndRefusesAnotherValue) {
  auto first = m_store->Submit(DIST, Pid(1), 30, 1000, "run-a");
  EXPECT_TRUE(first.improved);
  auto replay = m_store->Submit(DIST, Pid(1), 30, 2000, "run-a");
  EXPECT_EQ(replay.status, board::SubmitStatus::Ok);
  EXPECT_TRUE(replay.improved);  // answers as the first time did
  EXPECT_EQ(replay.position, 0);
  auto other = m_store->Submit(DIST, Pid(1), 99, 3000, "run-a");
  EXPECT_EQ(other.status, board::SubmitStatus::RunTokenConflict);
  auto top = m_store->Top(DIST, 0, 10);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].value, 30);
  EXPECT_EQ(top[0].achieved_ms, 1000);
  // The same 99 under a new token counts as an improvement. Had the refused try been stored, it
  // would only equal the best and improved would be false.
  EXPECT_TRUE(m_store->Submit(DIST, Pid(1), 99, 3000, "run-b").improved);
}

TEST_P(BoardConformance, AccountsAndRefreshGenerations) {
  // With creation not allowed an unknown device gets no account, and the next call has to find
  // nothing left behind by this one.
  EXPECT_FALSE(m_store->FindOrCreatePlayer("device-aaaaaaaaaaaa", false, Pid(1), "A"));
  auto made = m_store->FindOrCreatePlayer("device-aaaaaaaaaaaa", true, Pid(1), "A");
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->created);
  // The device is already known, so the id and name offered here are ignored and no second player
  // comes into being.
  auto again = m_store->FindOrCreatePlayer("device-aaaaaaaaaaaa", true, Pid(2), "B");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->created);
  EXPECT_EQ(again->player_id, Pid(1));
  EXPECT_EQ(again->display_name, "A");
  EXPECT_FALSE(m_store->GetPlayer(Pid(2)));
  // Passing -1 stands for a login, which presents no earlier generation. The other calls present
  // the generation that the client holds.
  EXPECT_EQ(m_store->RotateRefresh(Pid(1), -1), 2);
  EXPECT_EQ(m_store->RotateRefresh(Pid(1), 2), 3);
  EXPECT_EQ(m_store->RotateRefresh(Pid(1), 2), 3) << "its answer may have been lost: the same again";
  EXPECT_EQ(m_store->RotateRefresh(Pid(1), 3), 4) << "the new one used";
  // The current generation is 4 now. Only 4 itself or its direct predecessor 3 could still be
  // presented, and 2 is two steps behind.
  EXPECT_FALSE(m_store->RotateRefresh(Pid(1), 2)) << "spent once its successor was used";
  EXPECT_FALSE(m_store->RotateRefresh(Pid(1), 5)) << "a generation never issued";
  // A login moves on by two, from 4 to 6. That leaves 4 outside the one-step retry allowed above,
  // so the next check must refuse it.
  EXPECT_EQ(m_store->RotateRefresh(Pid(1), -1), 6);
  EXPECT_FALSE(m_store->RotateRefresh(Pid(1), 4)) << "a fresh login spends the tokens before it";
  EXPECT_FALSE(m_store->RotateRefresh(Pid(2), -1));  // no such player
}

// Plays the same random submissions into the store and into a plain map, then compares the whole
// board with a sort of that map.
TEST_P(BoardConformance, MatchesANaiveSortOnRandomSubmissions) {
  // The seed is fixed and the standard defines the output of mt19937, so a failure can be repeated
  // with the same submissions.
  std::mt19937 rng(7);
  std::map<std::string, std::pair<int64_t, int64_t>> best;
  for (int i = 0; i < 400; ++i) {
    std::string p = Pid(static_cast<int>(rng() % 60));
    // With 60 players, 25 values and 5 times, ties in value and in time are common, so the tie
    // rules get used as well.
    int64_t v = rng() % 25, at = 1000 + rng() % 5;
    auto r = m_store->Submit(DIST, p, v, at, "");
    auto it = best.find(p);
    // Strictly greater: an equal value with an earlier time does not replace the stored best, in
    // the model or in the store.
    bool improves = it == best.end() || v > it->second.first;
    EXPECT_EQ(r.improved, improves);
    if (improves) best[p] = {v, at};
  }
  std::vector<board::RankKey> sorted;
  for (auto& [p, b] : best) sorted.push_back({b.first, b.second, p});
  // The model takes its order from board::RankOrder. The test on ties spells that order out by
  // hand, so the two do not lean only on each other.
  std::sort(sorted.begin(), sorted.end(), board::RankOrder{});
  auto top = m_store->Top(DIST, 0, 100);
  // At most 60 players take part, so a limit of 100 returns the whole board.
  ASSERT_EQ(top.size(), sorted.size());
  for (size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i].player_id, sorted[i].player_id);
    EXPECT_EQ(top[i].value, sorted[i].value);
    // A window of one row is the player's own row. Its position has to agree with the place found
    // through Top.
    auto around = m_store->Around(DIST, sorted[i].player_id, 1);
    ASSERT_EQ(around.entries.size(), 1u);
    EXPECT_EQ(around.entries[0].position, static_cast<int64_t>(i));
  }
}

// Stores that outlive the process.
class DurableBoardConformance : public BoardConformance {};

TEST_P(DurableBoardConformance, ReopeningKeepsRanksAccountsAndUsedRunTokens) {
  ASSERT_TRUE(m_store->FindOrCreatePlayer("device-bbbbbbbbbbbb", true, Pid(1), "Bea"));
  Put(Pid(1), 10, 1);
  Put(Pid(2), 20, 1);
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  ASSERT_TRUE(m_store->Submit(DIST, Pid(3), 15, now, "run-z").improved);
  auto before = m_store->Top(DIST, 0, 10);
  // Reopen has already destroyed the old store, so whatever is read from here on comes from the
  // file or the server.
  m_store = Reopen();
  ASSERT_TRUE(m_store);
  auto after = m_store->Top(DIST, 0, 10);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].player_id, before[i].player_id);
    EXPECT_EQ(after[i].value, before[i].value);
    EXPECT_EQ(after[i].display_name, before[i].display_name);
  }
  // The token was first used with 15. Sending 16 can only be a conflict if the token and its value
  // outlived the old store.
  EXPECT_EQ(m_store->Submit(DIST, Pid(3), 16, 2, "run-z").status, board::SubmitStatus::RunTokenConflict);
  // Creation is allowed, so a lost account would be made again and reported as created.
  EXPECT_FALSE(m_store->FindOrCreatePlayer("device-bbbbbbbbbbbb", true, Pid(9), "X")->created);
}

// The makers are functions, not global objects, and they open nothing themselves: each returns a
// recipe that SetUp runs later, once the place exists.
StoreMaker MemoryStore() {
  return {"memory", [](std::string&) -> std::unique_ptr<BoardStore> { return std::make_unique<board::MemoryBoardStore>(); }};
}
StoreMaker SqliteStore() {
  // The error text is dropped here. A failed open shows up as a null store in SetUp.
  return {"sqlite", [](std::string& _where) -> std::unique_ptr<BoardStore> {
            std::string error;
            return board::SqliteBoardStore::Open(_where, error);
          }};
}
StoreMaker RedisStore() {
  return {"redis", [](std::string& _where) -> std::unique_ptr<BoardStore> {
            std::string error;
            return RedisBoardStore::Connect(_where, error);
          }};
}
// Uses the overload that takes options, since cluster mode has to be asked for; an address alone
// does not say it.
StoreMaker ClusterStore() {
  return {"cluster", [](std::string& _where) -> std::unique_ptr<BoardStore> {
            RedisOptions options;
            options.address = _where;
            options.cluster = true;
            std::string error;
            return RedisBoardStore::Connect(options, error);
          }};
}
// gtest puts this into the test's name, so the makers' names must be unique and made only of
// letters, digits and underscores.
std::string StoreName(const ::testing::TestParamInfo<StoreMaker>& _info) { return _info.param.name; }

INSTANTIATE_TEST_SUITE_P(Stores, BoardConformance,
                         ::testing::Values(MemoryStore(), SqliteStore(), RedisStore(), ClusterStore()), StoreName);
// Instantiating the derived fixture runs just the tests declared under its own name, so the
// general suite is not run a second time. The memory store is left out because it has nothing to
// reopen.
INSTANTIATE_TEST_SUITE_P(Stores, DurableBoardConformance, ::testing::Values(SqliteStore(), RedisStore()), StoreName);

// The text is written and closed before Open looks at it. Opening has to return null and put the
// path into the error, so that whoever reads it knows which file is meant.
TEST(SqliteBoardStoreErrors, AFileThatIsNoDatabaseIsRefusedWithItsName) {
  std::string path = TempDir("bad") + "/not-a-db.db";
  { std::ofstream(path) << "this is not sqlite, just text that is long enough to be read as a header....."; }
  std::string error;
  EXPECT_FALSE(board::SqliteBoardStore::Open(path, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

// Two stores connected to one Redis stand for two server processes. Each has to see at once what
// the other wrote.
TEST(RedisBoardStoreShared, TwoServersSeeOneBoard) {
  RedisProcess redis;
  ASSERT_FALSE(redis.Address().empty());
  std::string error;
  auto a = RedisBoardStore::Connect(redis.Address(), error);
  auto b = RedisBoardStore::Connect(redis.Address(), error);
  ASSERT_TRUE(a && b) << error;
  a->Submit(DIST, Pid(1), 10, 1, "");
  // b ranks its 20 above the 10 that a stored, and a then finds its own player moved down to
  // position 1.
  EXPECT_EQ(b->Submit(DIST, Pid(2), 20, 1, "").position, 0);
  EXPECT_EQ(a->Around(DIST, Pid(1), 1).entries.at(0).position, 1);
  // A restarted or failed-over Redis has lost its scripts: the store sends them again.
  size_t colon = redis.Address().rfind(':');
  // The stores keep their own connections. This separate one clears the scripts behind their
  // backs, as a restart would.
  redisContext* raw = redisConnect("127.0.0.1", std::stoi(redis.Address().substr(colon + 1)));
  // hiredis can return a context that carries an error, so a non-null pointer alone does not mean
  // connected.
  ASSERT_TRUE(raw && !raw->err);
  freeReplyObject(redisCommand(raw, "SCRIPT FLUSH"));
  redisFree(raw);
  // 30 beats the 20 of the other player, so the next check also shows that this submission reached
  // the shared board.
  EXPECT_TRUE(a->Submit(DIST, Pid(1), 30, 2, "").improved);
  EXPECT_EQ(b->Top(DIST, 0, 1).at(0).player_id, Pid(1));
  // A connection that cannot be made gives a null store, and the error names the address that was
  // tried.
  EXPECT_FALSE(RedisBoardStore::Connect("127.0.0.1:1", error));
  EXPECT_NE(error.find("127.0.0.1:1"), std::string::npos);
}

// Each board has its own hash tag, so on a Cluster the boards and the accounts sit on
// different nodes and every command finds its node.
TEST(RedisClusterBoards, BoardsAndAccountsSpreadOverTheNodes) {
  RedisClusterProcess cluster;
  ASSERT_FALSE(cluster.Address().empty()) << "a three-node Redis Cluster could not be formed";
  RedisOptions options;
  options.address = cluster.Address();
  options.cluster = true;
  std::string error;
  auto store = RedisBoardStore::Connect(options, error);
  ASSERT_TRUE(store) << error;
  const std::string SCORE = "Score Leaderboard";
  // This checks where the key names hash to. The DBSIZE loop at the end checks where the keys
  // really ended up.
  EXPECT_NE(RedisKeySlot(store->BoardKey(DIST, "board")), RedisKeySlot(store->BoardKey(SCORE, "board")));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(store->FindOrCreatePlayer("device-cluster-" + std::to_string(100000 + i), true, Pid(i), "P" + std::to_string(i)));
    ASSERT_EQ(store->Submit(DIST, Pid(i), i, 1000, "run-d-" + std::to_string(i)).status, board::SubmitStatus::Ok);
    // The two boards run in opposite order: player 19 leads by distance and player 0 by score. If
    // both boards shared their rows, one of the two leaders below would be wrong.
    ASSERT_EQ(store->Submit(SCORE, Pid(i), 100 - i, 1000, "run-s-" + std::to_string(i)).status, board::SubmitStatus::Ok);
  }
  EXPECT_EQ(store->Top(DIST, 0, 1).at(0).display_name, "P19");
  EXPECT_EQ(store->Top(SCORE, 0, 1).at(0).display_name, "P0");
  // Player 5 has 95 points, and players 0 to 4 have more, so five rows are ahead.
  EXPECT_EQ(store->Around(SCORE, Pid(5), 1).entries.at(0).position, 5);
  // The token was first used with 100 - 3 = 97, so a value of 1 conflicts with it. The check on
  // tokens therefore works on a cluster too.
  EXPECT_EQ(store->Submit(SCORE, Pid(3), 1, 1000, "run-s-3").status, board::SubmitStatus::RunTokenConflict);
  int nodesWithKeys = 0;
  for (const auto& node : cluster.Nodes()) {
    std::string out;
    // Each node is asked through its own port, and DBSIZE counts only the keys held there. Output
    // that is not a number becomes 0 and counts as a node without keys.
    RunToEnd({GECKO_REDIS_CLI, "-p", std::to_string(node->Port()), "DBSIZE"}, &out, 5.0);
    nodesWithKeys += std::atoi(out.c_str()) > 0;
  }
  EXPECT_EQ(nodesWithKeys, 3) << "the two boards and the accounts each on a node of their own";
}

// A store written by the previous version (every board under "{gecko}") still loads: ranks,
// names and used run tokens.
TEST(RedisBoardStoreShared, BoardsOfThePreviousKeyLayoutAreMovedOnConnect) {
  RedisProcess redis;
  ASSERT_FALSE(redis.Address().empty());
  redisContext* raw = redisConnect("127.0.0.1", redis.Port());
  ASSERT_TRUE(raw && !raw->err);
  // Sends a command as separate arguments with their lengths, so the space in a board name does
  // not split it in two.
  auto run = [&](std::vector<std::string> _args) {
    std::vector<const char*> argv;
    // The pointers refer to the strings in _args, which live until the call below has returned.
    std::vector<size_t> lens;
    for (const auto& a : _args) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    freeReplyObject(redisCommandArgv(raw, static_cast<int>(argv.size()), argv.data(), lens.data()));
  };
  // The member is the time padded to 16 digits, then the player id. Redis orders equal scores by
  // the bytes of the member, so the padding puts the earlier run first and then the lower id.
  const std::string member1 = "0000000000001000:" + Pid(1), member2 = "0000000000002000:" + Pid(2);
  // Scores are stored negated because a sorted set runs upwards: -70 comes before -50, which puts
  // the higher value first.
  run({"ZADD", "{gecko}:board:" + DIST, "-50", member1, "-70", member2});
  // Maps a player to the member used in the sorted set, so the row can be found from the player id
  // alone.
  run({"HSET", "{gecko}:best:" + DIST, Pid(1), member1, Pid(2), member2});
  run({"HSET", "{gecko}:names", Pid(1), "Ann", Pid(2), "Bob"});
  run({"HSET", "{gecko}:custom", "device-legacy-000001", Pid(1)});
  run({"HSET", "{gecko}:gen", Pid(1), "1"});
  run({"SET", "{gecko}:run:old-token", "50:1", "EX", "3600"});
  redisFree(raw);

  std::string error;
  // Connecting is all that a caller does. The move has to be finished when this returns, because
  // the checks read the board right away.
  auto store = RedisBoardStore::Connect(redis.Address(), error);
  ASSERT_TRUE(store) << error;
  auto top = store->Top(DIST, 0, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].display_name, "Bob");
  // The value comes back as 50, not as the negated score that was stored.
  EXPECT_EQ(top[1].value, 50);
  EXPECT_EQ(store->Around(DIST, Pid(1), 1).entries.at(0).position, 1);
  // Creation is not allowed here, so the player is found only if the link from device to account
  // was moved along.
  EXPECT_EQ(store->FindOrCreatePlayer("device-legacy-000001", false, Pid(9), "")->player_id, Pid(1));
  EXPECT_EQ(store->RotateRefresh(Pid(1), 1), 2) << "refresh tokens of the previous version still work";
  EXPECT_EQ(store->Submit(DIST, Pid(1), 60, 3000, "old-token").status, board::SubmitStatus::RunTokenConflict)
      << "a run token used before the move stays used";
  // 80 passes the leader's 70, so a moved row can still be improved. It also changes who leads,
  // which the last checks build on.
  EXPECT_TRUE(store->Submit(DIST, Pid(1), 80, 3000, "").improved);
  // A second instance starting on the moved store changes nothing.
  auto again = RedisBoardStore::Connect(redis.Address(), error);
  ASSERT_TRUE(again) << error;
  // If the second connection had brought the old rows back, the player with 70 would lead again.
  // The count shows that no row was doubled.
  EXPECT_EQ(again->Top(DIST, 0, 1).at(0).player_id, Pid(1));
  EXPECT_EQ(again->Count(DIST), 2);
}

}  // namespace
}  // namespace gecko::server::test
