/*
 * Clears the manager's ready flag, raises it once the service's dependency check passes, and
 * leaves a routine waiting on that flag before the country look-up starts. With no service set, or
 * after a failed check, the flag stays false and the routine keeps waiting. Quitting triggers the
 * session event whatever the flag says.
 */
#include "services/AnalyticsServiceSetup.h"

#include "foundation/GameStateManager.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/AnalyticsManager.h"

namespace gecko {

void AnalyticsServiceSetup::Start() {
    AnalyticsManager* a = GameStateManager::AnalyticsManager();
    if (!a) return;
    a->InitAnalyticsService(false);
    // Our service's check is quick and local, so it completes here rather than on a worker.
    if (AnalyticsService* service = a->Service()) {
        std::string status;
        if (service->CheckDependencies(status)) {
            app = service;
            a->InitAnalyticsService(true);
        } else {
            Log::Error("Could not resolve all analytics dependencies: " + status);
        }
    }
    Engine::Current().Routines().Start(this, StartAnalyticsEvent());
}

Routine AnalyticsServiceSetup::StartAnalyticsEvent() {
    co_await WaitUntil([] {
        AnalyticsManager* a = GameStateManager::AnalyticsManager();
        return a && a->IsAnalyticsServiceInit();
    });
    // Fetched again because the routine may resume frames later, when the manager could be null.
    if (AnalyticsManager* a = GameStateManager::AnalyticsManager())
        Engine::Current().Routines().Start(this, a->InitCountryCode());
}

void AnalyticsServiceSetup::OnApplicationQuit() {
    if (AnalyticsManager* a = GameStateManager::AnalyticsManager()) a->TriggerSessionEvent();
}

}  // namespace gecko
