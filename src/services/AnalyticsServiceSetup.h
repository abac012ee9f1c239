#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace gecko {

class AnalyticsService;

// Starts the analytics service on its first frame, then looks up the country and sends the
// start-up events; sends the session event when the application quits.
class AnalyticsServiceSetup : public Behaviour {
public:
    AnalyticsService* app = nullptr;  // the service, once its start-up check passed

    void Start() override;
    void OnApplicationQuit() override;
    const char* TypeName() const override { return "AnalyticsServiceSetup"; }

private:
    Routine StartAnalyticsEvent();
};

}  // namespace gecko
