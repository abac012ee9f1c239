#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace gecko {
namespace {

bool SameToken(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void TweenManager::Add(TweenHandle tween) {
    if (tween) m_pending.push_back(std::move(tween));
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    if (m_updating) {
        Log::Error("TweenManager: Update called from inside a tween callback; ignored");
        return;
    }
    m_updating = true;
    if (!m_pending.empty()) {
        m_tweens.insert(m_tweens.end(), std::make_move_iterator(m_pending.begin()),
                        std::make_move_iterator(m_pending.end()));
        m_pending.clear();
    }
    // The list does not change during the pass: new tweens go to m_pending,
    // killed ones are only flagged, and each is held by a copy while it runs.
    const size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenHandle t = m_tweens[i];
        if (t->m_killed || t->m_sequenced) continue;
        try {
            t->Tick(scaledDelta, unscaledDelta);
        } catch (const std::exception& e) {
            Log::Error(std::string("Tween: a callback or target failed, the tween is killed: ") + e.what());
            t->MarkKilled();
        } catch (...) {
            Log::Error("Tween: a callback or target failed, the tween is killed");
            t->MarkKilled();
        }
    }
    m_updating = false;
    Compact();
}

void TweenManager::Compact() {
    // Take the dead out first: dropping their callbacks runs destructors of
    // captured objects, which may call back into the manager.
    std::vector<TweenHandle> dead;
    for (auto* list : {&m_tweens, &m_pending}) {
        size_t keep = 0;
        for (size_t i = 0; i < list->size(); ++i) {
            TweenHandle& t = (*list)[i];
            if (t->m_sequenced) continue;  // its sequence owns it now
            if (t->m_killed) {
                dead.push_back(std::move(t));
                continue;
            }
            if (keep != i) (*list)[keep] = std::move(t);
            ++keep;
        }
        list->resize(keep);
    }
    for (const TweenHandle& t : dead) t->ReleaseTargets();
}

void TweenManager::KillAll(bool complete) {
    // Copies: completion callbacks may add or kill tweens meanwhile.
    std::vector<TweenHandle> all = m_tweens;
    all.insert(all.end(), m_pending.begin(), m_pending.end());
    for (const TweenHandle& t : all)
        if (!t->m_sequenced) t->Kill(complete);
    if (!m_updating) Compact();
}

int TweenManager::KillLinked(const std::weak_ptr<const void>& token, bool complete) {
    std::vector<TweenHandle> all = m_tweens;
    all.insert(all.end(), m_pending.begin(), m_pending.end());
    int killed = 0;
    for (const TweenHandle& t : all) {
        if (t->m_sequenced || t->m_killed || !t->m_hasLink || !SameToken(t->m_link, token)) continue;
        t->Kill(complete);
        ++killed;
    }
    if (!m_updating) Compact();
    return killed;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto* list : {&m_tweens, &m_pending})
        for (const TweenHandle& t : *list)
            if (!t->m_killed && !t->m_sequenced) ++n;
    return n;
}

void TweenManager::SetCapacity(int tweeners, int sequences) {
    const long long total = static_cast<long long>(std::max(0, tweeners)) + std::max(0, sequences);
    m_tweens.reserve(static_cast<size_t>(total));
    m_pending.reserve(static_cast<size_t>(std::max(0, tweeners)));
}

}  // namespace gecko
