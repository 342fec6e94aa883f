#pragma once

#include "platform/engine/RecordFields.h"

// Scene data of the small records the car parts carry (surface records, extra sound clips, suspension
// points): each record lists its fields once, by name, and reads and writes through that list.
namespace zuvo {

template <class S>
using RecordFields = engine::RecordFields<S>;
template <class S>
using RecordTraits = engine::RecordTraits<S>;

}  // namespace zuvo
