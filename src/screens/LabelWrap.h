#pragma once

#include <cstddef>
#include <string>

#include "platform/core/Component.h"

namespace gecko {

// Breaks its label's text between words whenever another behaviour writes a new one (a value
// label, a change of language): labels break lines at '\n' only.
class LabelWrap : public Behaviour {
public:
    size_t m_columns = 30;  // characters a line, about

    void LateUpdate() override;
    const char* TypeName() const override { return "LabelWrap"; }

private:
    std::string m_wrapped;  // what it last wrote
};

}  // namespace gecko
