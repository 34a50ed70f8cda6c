/*
 * Compiles the saved value kinds in one place. A new kind needs a line here as well as its extern
 * declaration in the header.
 */
#include "data/AbstractSavedDataObject.h"

namespace decant {

template class AbstractSavedDataObject<bool>;
template class AbstractSavedDataObject<std::int32_t>;
template class AbstractSavedDataObject<std::int64_t>;
template class AbstractSavedDataObject<float>;
template class AbstractSavedDataObject<double>;
template class AbstractSavedDataObject<std::optional<std::string>>;
template class AbstractSavedDataObject<SerializedColor>;

} // namespace decant
