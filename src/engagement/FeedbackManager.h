#pragma once

#include "platform/core/Asset.h"

namespace gecko {

// Manager asset: rating prompts.
class FeedbackManager : public Asset {
public:
    static constexpr const char* kTypeName = "FeedbackManager";

    // Part of the start-up sequence; safe to repeat.
    void InitLastLaunch() {}
};

}  // namespace gecko
