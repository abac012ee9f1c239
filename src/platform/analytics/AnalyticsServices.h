#pragma once

#include <string>
#include <vector>

#include "platform/analytics/AnalyticsRecord.h"

namespace gecko {

// The hosted analytics service as the game sees it: an event name and a list of typed parameters.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // The start-up dependency check; true when the service can take events.
    virtual bool CheckDependencies(std::string& status) = 0;
    // kind is the game's name of the event's kind ("MATCH"), kept with the record.
    virtual void LogEvent(const std::string& kind, const std::string& name,
                          const std::vector<EventParameter>& parameters) = 0;
};

// The attribution service: an event name and alternating key, value texts.
class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void TrackEvent(const std::string& kind, const std::string& name,
                            const std::vector<std::string>& keysAndValues) = 0;
};

}  // namespace gecko
