#include "data/data_context.h"

#include <stdexcept>

namespace game::data {

// Until the engine core lands there is no running engine to reach.
DataContext DataContext::Current() { throw std::logic_error("no engine is running"); }

engine::Device* DataContext::CurrentDevice() { return nullptr; }

} // namespace game::data
