/*
 * Provides the DataDict storage code that the header's extern declaration promises.
 */
#include "data/AbstractDataStorage.h"

namespace decant {

template class AbstractDataStorage<DataDict>;

} // namespace decant
