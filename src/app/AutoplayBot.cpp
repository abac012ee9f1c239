#include "app/AutoplayBot.h"

#include "platform/math/PortableMath.h"

#include "endless/EndlessModeStageManager.h"
#include "engagement/QuizManager.h"
#include "screens/QuizUI.h"

#include <algorithm>
#include <cmath>

#include "foundation/GameStateManager.h"
#include "hazards/EnemyController.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "progression/UpgradeManager.h"
#include "platform/physics/Collider.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/PlayerController.h"

namespace gecko {

AutoplayBot::AutoplayBot(Engine& engine, InputSystem& input) : m_engine(engine), m_input(input) {
    m_engine.AddSystem(this);
}

AutoplayBot::~AutoplayBot() { m_engine.RemoveSystem(this); }

void AutoplayBot::OnSceneUnloaded() {
    m_tracks.clear();
    m_pressed = false;
    m_cooldown = 0;
    m_waited = 0;
}

void AutoplayBot::Tap(float x, float y) {
    m_input.QueuePointerMove(x, y);
    m_input.QueuePointerDown(x, y);
    m_pressed = true;
    m_pressX = x;
    m_pressY = y;
    m_cooldown = COOLDOWN_FRAMES;
    m_waited = 0;
    ++m_taps;
}

bool AutoplayBot::TapRetry() {
    // An endless run ends on its end-of-run screen: that run's figures are the outcome.
    EndlessModeStageManager* esm = GameStateManager::EndlessModeStageManager();
    if (esm && esm->m_isEndlessModeEnabled) return false;
    // On the quiz the bot knows the answer: the extra chance, as a player who knows would take it.
    if (QuizManager* quiz = m_engine.FindObjectOfType<QuizManager>())
        for (Button* b : m_engine.FindObjectsOfType<Button>())
            if (AnswerUI* a = b->gameObject().GetComponent<AnswerUI>();
                a && b->IsInteractable() && quiz->CheckAnswer(a->m_answerIndex)) {
                b->Click();
                return true;
            }
    GameObject* retry = nullptr;
    for (Button* b : m_engine.FindObjectsOfType<Button>())
        if (b->gameObject().Name() == "RetryButton" && b->IsInteractable()) retry = &b->gameObject();
    if (!retry) return false;
    // Pressed the moment the screen offers it: the new attempt starts when it always did, so
    // the bot's runs stay what they were before the screen existed.
    retry->GetComponent<Button>()->Click();
    return true;
}

bool AutoplayBot::TapPowerCharge() {
    UpgradeManager* u = GameStateManager::UpgradeManager();
    if (!u || u->GetRemainingPowerCharge() <= 0) return false;
    for (Button* b : m_engine.FindObjectsOfType<Button>())
        if (b->gameObject().Name() == "PowerChargeBox" && b->IsInteractable()) {
            b->Click();
            m_cooldown = COOLDOWN_FRAMES;
            m_waited = 0;
            return true;
        }
    return false;
}

bool AutoplayBot::TapLeadOn() {
    // The ways on of the screens between stages, and "Dismiss!" / close on the prompts.
    static const char* kLeadOn[] = {"CutsceneNextButton", "RatingDismissButton", "FeedbackCloseButton",
                                    "FeedbackNoButton", "CTACloseButton", "SkinUnlockedOkButton",
                                    "EndlessStageUnlockedOkButton", "GameCompleteButton", "NextStageButton"};
    Button* found = nullptr;
    for (Button* b : m_engine.FindObjectsOfType<Button>())
        for (const char* name : kLeadOn)
            if (b->gameObject().Name() == name && b->IsInteractable()) found = b;
    if (!found) {
        m_reading = 0;
        return false;
    }
    if (++m_reading < READ_FRAMES) return true;
    m_reading = 0;
    found->Click();
    return true;
}

void AutoplayBot::Observe() {
    LevelsManager* lm = GameStateManager::LevelsManager();
    if (!lm) return;
    long long frame = m_engine.GetClock().frameCount;
    for (NodeController* node : lm->m_spawnedNodes) {
        if (!node || !node->gameObject().ActiveInHierarchy()) continue;
        for (EnemyController* e : node->GetEnemies()) {
            SphereCollider* c = e->m_sphereCollider.Get();
            if (!e->gameObject().ActiveInHierarchy() || !c || !c->enabled) continue;
            Track& t = m_tracks[e];
            if (t.ring.empty()) {
                t.ring.resize(MEMORY);
                t.speeds.resize(MEMORY);
            }
            if (t.seen != frame - 1) t.samples = 0;  // out of sight for a while: start over
            t.head = (t.head + 1) % MEMORY;
            t.ring[static_cast<size_t>(t.head)] = e->transform().Position();
            t.speeds[static_cast<size_t>(t.head)] = std::fabs(e->GetSpeed());
            if (t.samples < MEMORY) ++t.samples;
            t.radius = c->WorldRadius();
            t.seen = frame;
            t.match = -1;
        }
    }
    // Forget enemies long out of sight (passed nodes).
    if (frame % 600 == 0)
        for (auto it = m_tracks.begin(); it != m_tracks.end();)
            it = it->second.seen < frame - 600 ? m_tracks.erase(it) : std::next(it);
}

void AutoplayBot::FindMatch(Track& t, int lookahead) const {
    // Enemies repeat their rounds: find the remembered moment at the same spot,
    // going the same way, and read the future from what came after it, sped up
    // or slowed down by how much faster the enemy goes now.
    t.match = -1;
    if (t.samples <= 2 * SPAN) return;
    Vector3 now = t.At(0);
    Vector3 dir = now - t.At(SPAN);
    float dirLen = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    float speedNow = t.SpeedAt(0);
    float best = 0.06f * 0.06f;
    for (int age = SPAN + 1; age + SPAN < t.samples; ++age) {
        Vector3 a = t.At(age) - now;
        float err = a.x * a.x + a.z * a.z;
        if (err >= best) continue;
        float then = t.SpeedAt(age);
        if (then <= 1e-4f) continue;
        float rate = speedNow / then;
        // The future has to be remembered too.
        if (static_cast<float>(lookahead) * rate >= static_cast<float>(age)) continue;
        Vector3 d = t.At(age) - t.At(age + SPAN);
        float dLen = std::sqrt(d.x * d.x + d.z * d.z);
        if (dirLen > 1e-4f && dLen > 1e-4f && (d.x * dir.x + d.z * dir.z) / (dLen * dirLen) < 0.8f) continue;
        best = err;
        t.match = age;
        t.rate = rate;
    }
}

Vector3 AutoplayBot::Predict(const Track& t, int frames, bool& guess) const {
    guess = false;
    if (t.match >= 0) {
        float age = static_cast<float>(t.match) - static_cast<float>(frames) * t.rate;
        if (age >= 0.f) {
            int a0 = static_cast<int>(std::floor(age));
            float f = age - static_cast<float>(a0);
            Vector3 p0 = t.At(a0), p1 = t.At(std::max(0, a0 - 1));
            return p0 + (p1 - p0) * f;
        }
    }
    guess = true;
    Vector3 p = t.At(0);
    // Not seen long enough to know its round: keep its speed and its turn.
    float span = SPAN * m_frameDt;
    Vector3 v1 = (t.At(0) - t.At(SPAN)) / span;
    float omega = 0.f;
    if (t.samples > 2 * SPAN) {
        Vector3 v2 = (t.At(SPAN) - t.At(2 * SPAN)) / span;
        float d = std::atan2(v1.x, v1.z) - std::atan2(v2.x, v2.z);
        while (d > 3.14159265f) d -= 6.2831853f;
        while (d < -3.14159265f) d += 6.2831853f;
        omega = d / span;
    }
    // How fast it goes along its path: what it is seen to cover at full speed.
    float speed = std::max(std::sqrt(v1.x * v1.x + v1.z * v1.z), t.SpeedAt(0));
    float heading = std::atan2(v1.x, v1.z);
    for (int i = 0; i < frames; ++i) {
        heading += omega * m_frameDt;
        p.x += pmath::Sin(heading) * speed * m_frameDt;
        p.z += pmath::Cos(heading) * speed * m_frameDt;
    }
    return p;
}

bool AutoplayBot::IsRunClear(Vector3 from, Vector3 to, float speed, float geckoRadius) const {
    Vector3 d = to - from;
    float length = d.Magnitude();
    if (speed <= 0.f) return false;
    float duration = length / speed;
    // The gecko sets off on the frame after the tap.
    int lookahead = static_cast<int>(std::ceil(duration / m_frameDt)) + 4;
    long long frame = m_engine.GetClock().frameCount;
    Vector3 mid = (from + to) * 0.5f;
    for (auto& [key, track] : m_tracks) {
        Track& t = const_cast<Track&>(track);
        if (t.seen != frame) continue;
        float reach = t.radius + geckoRadius + SAFETY_MARGIN;
        Vector3 e = t.At(0);
        float dx = e.x - mid.x, dz = e.z - mid.z;
        float bound = length * 0.5f + reach + 6.f;
        if (dx * dx + dz * dz > bound * bound) continue;  // far from the whole run
        // Not watched long enough to tell where it goes: wait and see.
        if (t.samples <= 2 * SPAN) return false;
        FindMatch(t, lookahead);
        // Not yet seen a whole round of it: wait and learn it, unless it never repeats exactly.
        if (t.match < 0 && t.samples < LEARN_FRAMES) return false;
        for (int k = 0; k <= lookahead; ++k) {
            float run = std::max(0, k - 1) * m_frameDt;
            float f = duration > 0.f ? std::min(run / duration, 1.f) : 1.f;
            Vector3 g = from + d * f;
            bool guess = false;
            Vector3 q = Predict(t, k, guess);
            float r = guess ? reach + 0.3f : reach;
            float ex = q.x - g.x, ez = q.z - g.z;
            float dist2 = ex * ex + ez * ez;
            if (guess) {
                // It may turn back at any moment (ends of a back-and-forth path): it can be
                // anywhere between going on and having turned back at once.
                Vector3 back = t.At(0) * 2.f - q;
                Vector3 seg = back - q;
                float len2 = seg.x * seg.x + seg.z * seg.z;
                float u = len2 > 1e-8f ? std::clamp(((g.x - q.x) * seg.x + (g.z - q.z) * seg.z) / len2, 0.f, 1.f) : 0.f;
                float cx = q.x + seg.x * u - g.x, cz = q.z + seg.z * u - g.z;
                dist2 = std::min(dist2, cx * cx + cz * cz);
            }
            if (dist2 < r * r) return false;
        }
    }
    return true;
}

void AutoplayBot::AfterLateUpdate() {
    m_frameDt = m_engine.GetClock().unscaledDeltaTime > 0 ? m_engine.GetClock().unscaledDeltaTime : 1.f / 60.f;
    if (m_pressed) {
        m_input.QueuePointerUp(m_pressX, m_pressY);
        m_pressed = false;
    }
    Observe();
    if (m_cooldown > 0) {
        --m_cooldown;
        return;
    }
    if (m_engine.GetClock().timeScale == 0.f) return;
    if (TapRetry()) return;
    if (TapLeadOn()) return;
    if (!m_player) m_player = m_engine.FindObjectOfType<PlayerController>();
    PlayerController* player = m_player.Get();
    LevelController* lc = LevelController::Instance();
    if (!player || !lc || lc->IsGameOver() || player->IsGeckoMoving()) return;
    const std::vector<NodeController*>& targets = player->GetTargets();
    if (targets.empty()) return;

    Vector3 from = player->transform().Position();
    float speed = player->CurrentSpeed();
    SphereCollider* own = player->gameObject().GetComponent<SphereCollider>();
    float radius = own ? own->WorldRadius() : 0.3f;
    float w = static_cast<float>(m_input.Width()), h = static_cast<float>(m_input.Height());
    float leftX = w * 0.25f, rightX = w * 0.75f, y = h * 0.5f;

    // Which side reaches which node (as the gecko chooses between the first two).
    struct Option {
        NodeController* node;
        float x;
    };
    std::vector<Option> options;
    if (targets.size() == 1) {
        options.push_back({targets[0], rightX});
    } else {
        NodeController* left = player->GetTargetRing(true);
        NodeController* right = player->GetTargetRing(false);
        options.push_back({right, rightX});
        if (left != right) options.push_back({left, leftX});
        // The green (first) node first when both are reachable.
        if (options.size() == 2 && options[1].node == targets[0]) std::swap(options[0], options[1]);
    }
    for (const Option& o : options)
        if (IsRunClear(from, o.node->transform().Position(), speed, radius)) {
            Tap(o.x, y);
            return;
        }
    if (++m_waited < m_patience) return;
    // The side first (the charge runs to the side tapped last), then the charge.
    if (m_usePowerCharges && player->IsLeftTap() == (options[0].x == leftX) && TapPowerCharge()) return;
    Tap(options[0].x, y);
}

}  // namespace gecko
