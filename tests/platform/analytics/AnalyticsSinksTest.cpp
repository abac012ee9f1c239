/*
 * Follows analytics events from a record to a JSON line, into the size-limited local log and the
 * collector's spool file, and on over HTTP to a server on this machine. The pipeline feeds both
 * log and spool; the collector sends the spool in batches and removes what the server
 * acknowledged. Most checks read the files back or ask the test server what arrived, so they see
 * what really left the process. Sending runs beside the test, so the tests wait for idle, poll
 * with a limit, or sleep briefly before they look.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/analytics/AnalyticsRecord.h"
#include "platform/analytics/EventCollector.h"
#include "platform/analytics/EventPipeline.h"
#include "platform/analytics/LocalEventLog.h"
#include "platform/core/Log.h"
#include "support/TestEnv.h"
#include "support/TinyCollector.h"

namespace gecko {
namespace {

using namespace std::chrono_literals;
using test::TempDir;
using test::TinyCollector;

// Each call makes a new id, which lets tests match sent and received events one by one. The
// parameters cover the string, integer and double types, with an integer of zero among them.
EventRecord Sample(const std::string& name = "match") {
    EventRecord r;
    r.id = NewUuid();
    r.time = UtcTimestamp();
    r.session = "s";
    r.device = "d";
    r.kind = "MATCH";
    r.name = name;
    r.sink = "analytics";
    r.parameters = {EventParameter::String("game_mode", "story"), EventParameter::Integer("session_length", 0),
                    EventParameter::Double("wallet_coin", 12.5)};
    return r;
}

// A file that doesn't exist gives an empty list, so callers can poll for a file before it is
// created, and an empty result doesn't tell a missing file from an empty one.
std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Retry waits of 20 to 80 ms let several attempts fit into a short test. The spool's place depends
// only on the folder, so a second collector given the same folder picks up the first one's events.
EventCollector::Config CollectorAt(const std::string& url, const TempDir& dir) {
    EventCollector::Config c;
    c.url = url;
    c.appKey = "key-1";
    c.spoolFile = dir.Path() / "spool.jsonl";
    c.firstRetry = 20ms;
    c.maxRetry = 80ms;
    return c;
}

TEST(AnalyticsRecord, ALineKeepsTypesAndOrderAndBadLinesAreRefused) {
    const EventRecord r = Sample();
    const std::string line = ToJsonLine(r);
    // The log and the spool hold one record per line, so a line break inside a record would split
    // it in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::optional<EventRecord> back = ParseJsonLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, r.id);
    EXPECT_EQ(back->parameters, r.parameters) << "names, types, values and order";
    // From nothing at all, through cut-off JSON, the wrong top-level type and missing fields, to
    // an integer parameter whose value is the text "7".
    for (const char* bad : {"", "{", "[]", R"({"id":"x"})",
                            R"({"id":"x","time":"t","session":"s","kind":"k","name":"n","sink":"analytics","parameters":[{"name":"a","type":"integer","value":"7"}]})"})
        EXPECT_FALSE(ParseJsonLine(bad)) << bad;
    const std::string a = NewUuid(), b = NewUuid();
    EXPECT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
}

TEST(LocalEventLog, RotatesAtItsLimitSoItNeverGrowsWithoutBound) {
    TempDir dir;
    LocalEventLog log(dir.Path() / "analytics" / "events.jsonl", 2000);
    const std::string line = ToJsonLine(Sample());
    // An id alone takes 36 characters, so 60 lines come to more than 60 * 36 = 2160 bytes and must
    // pass the 2000-byte limit at least once.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(log.Append(line));
    const auto size = std::filesystem::file_size(log.File());
    EXPECT_LE(size, 2000u);
    EXPECT_GT(size, 0u);
    ASSERT_TRUE(std::filesystem::exists(log.RotatedFile()));
    EXPECT_LE(std::filesystem::file_size(log.RotatedFile()), 2000u);
    for (const std::string& l : Lines(log.File())) EXPECT_TRUE(ParseJsonLine(l)) << "whole lines only";
}

TEST(EventPipeline, WritesBothSinksAndKeepsNothingOnceSharingIsOff) {
    TempDir dir;
    EventPipeline::Config c;
    c.folder = dir.Path() / "analytics";
    c.deviceId = "device-1";
    c.collectorUrl = "http://127.0.0.1:9";  // nothing listens: events wait in the spool
    EventPipeline p(c);
    std::string status;
    ASSERT_TRUE(p.CheckDependencies(status));
    p.LogEvent("MATCH", "match", {EventParameter::String("game_mode", "story"), EventParameter::Double("x", 1.5)});
    // Takes a flat list of alternating names and values, so "x" arrives as the string "1.5", where
    // LogEvent above keeps it a double.
    p.TrackEvent("MATCH", "match", {"game_mode", "story", "x", "1.5"});
    const auto lines = Lines(c.folder / EventPipeline::kLogFileName);
    ASSERT_EQ(lines.size(), 2u);
    const EventRecord a = *ParseJsonLine(lines[0]), t = *ParseJsonLine(lines[1]);
    EXPECT_EQ(a.sink, "analytics");
    EXPECT_EQ(t.sink, "attribution");
    EXPECT_EQ(a.session, t.session);
    EXPECT_EQ(a.device, "device-1");
    EXPECT_NE(a.id, t.id);
    EXPECT_EQ(a.parameters[1].type, EventParameter::Type::Double);
    EXPECT_EQ(t.parameters[1], EventParameter::String("x", "1.5"));

    ASSERT_TRUE(p.Collector());
    const auto spool = c.folder / EventPipeline::kSpoolFileName;
    // The spool may be written after the logging calls have returned, so this polls for up to 200
    // * 5 ms = 1 s.
    for (int i = 0; i < 200 && Lines(spool).size() < 2; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(Lines(spool).size(), 2u);

    p.SetSharing(false);
    EXPECT_FALSE(std::filesystem::exists(c.folder / EventPipeline::kLogFileName)) << "the old log goes too";
    // Waiting for idle comes before the look at the spool, so work still under way can't be
    // mistaken for a file left behind.
    EXPECT_TRUE(p.Collector()->WaitUntilIdle(5s));
    EXPECT_FALSE(std::filesystem::exists(spool)) << "unsent events are never sent";
    p.LogEvent("SESSION", "session", {});
    p.TrackEvent("MATCH", "match", {});
    EXPECT_FALSE(std::filesystem::exists(c.folder / EventPipeline::kLogFileName));
    EXPECT_FALSE(std::filesystem::exists(spool));
    p.SetSharing(true);
    p.LogEvent("SESSION", "session", {});
    // One line exactly: neither the two from before nor the ones logged while sharing was off come
    // back.
    EXPECT_EQ(Lines(c.folder / EventPipeline::kLogFileName).size(), 1u);
}

TEST(EventCollector, SendsInBatchesWithTheAppKeyAndRetriesAfterAFailure) {
    TinyCollector server;
    server.FailNext(2);
    TempDir dir;
    EventCollector::Config c = CollectorAt(server.Url(), dir);
    c.batchSize = 4;
    EventCollector collector(c);
    std::vector<std::string> ids;
    // All ten are queued before Start, so the batches don't depend on timing: with a batch size of
    // 4 they split into 4, 4 and 2.
    for (int i = 0; i < 10; ++i) {
        EventRecord r = Sample();
        ids.push_back(r.id);
        collector.Enqueue(ToJsonLine(r));
    }
    collector.Start();
    ASSERT_TRUE(collector.WaitUntilIdle(10s));
    EXPECT_EQ(collector.Delivered(), 10u);
    const auto events = server.Events();
    ASSERT_EQ(events.size(), 10u);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(events[i]["id"], ids[i]) << "in the order they happened";
    EXPECT_EQ(server.BatchSizes(), (std::vector<int>{4, 4, 2}));
    EXPECT_EQ(server.Requests(), 5) << "two refused, then three batches";
    EXPECT_EQ(server.AppKeys().front(), "key-1");
    EXPECT_TRUE(Lines(c.spoolFile).empty()) << "acknowledged events leave the spool";
}

TEST(EventCollector, ABatchStaysUnderTheCollectorsBodyLimit) {
    TinyCollector server;
    TempDir dir;
    EventCollector collector(CollectorAt(server.Url(), dir));
    for (int i = 0; i < 12; ++i) {
        EventRecord r = Sample();
        // Each event carries 50 * 1024 = 51200 bytes of padding. Four make 204800, while a fifth
        // would bring 256000, over 240 KB (245760), so size and not the event count ends the
        // batch.
        r.parameters.push_back(EventParameter::String("product_id", std::string(50 * 1024, 'x')));
        collector.Enqueue(ToJsonLine(r));
    }
    collector.Start();
    ASSERT_TRUE(collector.WaitUntilIdle(10s));
    EXPECT_EQ(server.Events().size(), 12u);
    for (int size : server.BatchSizes()) EXPECT_LE(size, 4) << "four events of 50 KB and more fill 240 KB";
}

TEST(EventCollector, ARunThatEndsOfflineSendsItsSpoolAtTheNextLaunchSkippingCorruptLines) {
    TempDir dir;
    int port = 0;
    {
        TinyCollector probe;  // a port that is free, then closed
        // The number is remembered so that the later server can open on the same port, as if the
        // collector had come back.
        port = probe.Port();
    }
    std::vector<std::string> ids;
    {
        EventCollector offline(CollectorAt("http://127.0.0.1:" + std::to_string(port), dir));
        offline.Start();
        for (int i = 0; i < 3; ++i) {
            EventRecord r = Sample();
            ids.push_back(r.id);
            offline.Enqueue(ToJsonLine(r));
        }
        // With retries 20 to 80 ms apart, this leaves room for more than one failed attempt.
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(offline.Delivered(), 0u);
    }  // the run ends: its events stay spooled
    ASSERT_EQ(Lines(dir.Path() / "spool.jsonl").size(), 3u);
    {
        std::ofstream spool(dir.Path() / "spool.jsonl", std::ios::app);
        spool << "{\"id\": \"half a line\n";
    }
    // Capture starts before the collector is created, so a warning given while it loads the spool
    // is caught too.
    LogCapture cap;
    TinyCollector server(port);
    ASSERT_EQ(server.Port(), port);
    EventCollector next(CollectorAt(server.Url(), dir));
    next.Start();
    ASSERT_TRUE(next.WaitUntilIdle(10s));
    ASSERT_EQ(server.Events().size(), 3u);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(server.Events()[i]["id"], ids[i]);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Skipped corrupt line 4 of the event spool"));
}

TEST(EventCollector, TheSpoolIsBoundedOldestFirstAndSaysHowManyWent) {
    TempDir dir;
    EventCollector::Config c = CollectorAt("http://127.0.0.1:9", dir);  // nothing listens there
    c.maxSpooled = 5;
    LogCapture cap;
    std::vector<std::string> ids;
    {
        EventCollector collector(c);
        // Eight events against a limit of 5 push out ids[0] to ids[2], leaving ids[3] to ids[7] in
        // the file.
        for (int i = 0; i < 8; ++i) {
            EventRecord r = Sample();
            ids.push_back(r.id);
            collector.Enqueue(ToJsonLine(r));
        }
        collector.Start();
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(collector.Dropped(), 3u);
        EXPECT_EQ(collector.Pending(), 5u);
    }
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "dropped the 3 oldest"));
    const auto lines = Lines(c.spoolFile);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(ParseJsonLine(lines.front())->id, ids[3]);
    EXPECT_EQ(ParseJsonLine(lines.back())->id, ids[7]);
}

TEST(EventCollector, ARefusedAppKeyIsLoggedOnceAndTheEventsWaitInTheSpool) {
    httplib::Server refusing;
    // Atomic because the server's thread counts while the test's thread reads.
    std::atomic<int> requests{0};
    refusing.Post("/v1/events", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        // No connection reuse: a retry racing the server's close of a kept-alive connection is a
        // transport warning, not what this test is about.
        res.set_header("Connection", "close");
        res.status = 401;
        res.set_content("{\"code\":\"unauthorized\",\"message\":\"wrong app key\"}", "application/json");
    });
    const int port = refusing.bind_to_any_port("127.0.0.1");
    std::thread t([&] { refusing.listen_after_bind(); });
    // Bound is not yet listening: a first send before that would be refused, a different fault.
    while (!refusing.is_running()) std::this_thread::sleep_for(1ms);
    TempDir dir;
    LogCapture cap;
    {
        EventCollector collector(CollectorAt("http://127.0.0.1:" + std::to_string(port), dir));
        for (int i = 0; i < 3; ++i) collector.Enqueue(ToJsonLine(Sample()));
        collector.Start();
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (requests.load() < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
        // Three refusals have to happen before the log is examined, otherwise finding the message
        // once would not show that repeats are held back.
        EXPECT_GE(requests.load(), 3) << "still retried, in case the key is fixed on the server";
        EXPECT_EQ(collector.Delivered(), 0u);
        EXPECT_EQ(collector.Dropped(), 0u);
    }
    EXPECT_EQ(cap.Count("refused the app key"), 1);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "wrong app key"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "m_appKey of Config/AnalyticsManager.json"));
    EXPECT_FALSE(cap.Contains("key-1")) << "the key itself is never logged";
    EXPECT_FALSE(cap.Contains("Cannot send events")) << "no warning at every retry";
    EXPECT_EQ(Lines(dir.Path() / "spool.jsonl").size(), 3u) << "kept for when the key is right";
    // The server must stop before the join, since its thread stays in the listen call until then.
    // Leaving the test earlier would destroy a joinable thread and end the process, so the checks
    // above are EXPECT, which carry on after a failure.
    refusing.stop();
    t.join();
}

TEST(EventCollector, StoppingWhileTheCollectorHangsDoesNotWaitForIt) {
    // A server that accepts the connection and never answers.
    httplib::Server slow;
    std::atomic<bool> release{false};
    slow.Post("/v1/events", [&](const httplib::Request&, httplib::Response& res) {
        while (!release) std::this_thread::sleep_for(5ms);
        res.status = 200;
    });
    const int port = slow.bind_to_any_port("127.0.0.1");
    std::thread t([&] { slow.listen_after_bind(); });
    while (!slow.is_running()) std::this_thread::sleep_for(1ms);
    TempDir dir;
    // Declared outside the block so that the time measured includes the collector's destructor,
    // which is where a wait for the hanging server would show.
    auto start = std::chrono::steady_clock::now();
    {
        EventCollector collector(CollectorAt("http://127.0.0.1:" + std::to_string(port), dir));
        collector.Start();
        collector.Enqueue(ToJsonLine(Sample()));
        // Gives the first event time to be sent, so the second is queued while a request is
        // already hanging.
        std::this_thread::sleep_for(100ms);
        start = std::chrono::steady_clock::now();
        const auto enqueueStart = std::chrono::steady_clock::now();
        collector.Enqueue(ToJsonLine(Sample()));
        EXPECT_LT(std::chrono::steady_clock::now() - enqueueStart, 50ms) << "the frame never waits";
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // The first event was sent but never acknowledged, so it still counts as unsent and stays
    // beside the second.
    EXPECT_EQ(Lines(dir.Path() / "spool.jsonl").size(), 2u) << "both kept for the next launch";
    // The handler loops until this is set, so it has to come before stopping and joining, or the
    // server's thread could not finish.
    release = true;
    slow.stop();
    t.join();
}

}  // namespace
}  // namespace gecko
