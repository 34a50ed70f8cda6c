/*
 * Provides the definitions behind the header's extern declarations; a kind declared there but
 * absent here can fail to link.
 */
#include "data/AbstractEventData.h"

namespace decant {

template class AbstractEventData<bool>;
template class AbstractEventData<std::int32_t>;
template class AbstractEventData<std::int64_t>;
template class AbstractEventData<float>;
template class AbstractEventData<double>;
template class AbstractEventData<std::optional<std::string>>;
template class AbstractEventData<engine::Color>;

} // namespace decant
