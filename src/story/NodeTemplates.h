#pragma once

#include "platform/core/Template.h"

namespace gecko {

// The empty node template: sprite, containers, labels and feedback sequences.
Template MakeEmptyNodeTemplate();
// The path template: a Bezier path with its breathing behaviour.
Template MakePathTemplate();

}  // namespace gecko
