/*
 * Edits go straight to the dictionary, which another record may share.
 */
#include "data/AbstractDataDict.h"

#include <utility>

namespace decant {

void AbstractDataDict::SetData(const std::string& key, DataValue data) {
    _dict->Set(key, std::move(data));
}

void AbstractDataDict::DeleteData(const std::string& key) {
    _dict->Remove(key);
}

void AbstractDataDict::ClearData() {
    _dict->Clear();
}

void AbstractDataDict::ShareDict(std::shared_ptr<DataDictionary> dict) {
    // A null dict is ignored, because the methods above dereference _dict unchecked.
    if (dict) _dict = std::move(dict);
}

} // namespace decant
