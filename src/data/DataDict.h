#pragma once
// The save file's root record. A typed read answers:
//   - a missing key: the reader's default, which is also stored under the key (the storage is not
//     marked changed by this);
//   - a stored value: converted to the kind asked for as DataConversion.h describes, the entry
//     left as it is; an object value (a list) is the very one held, not a copy;
//   - a stored value that cannot be converted: the reader's default, with one warning per key and
//     kind in a run; the entry is left as it is, so a save made by another version or a damaged
//     entry survives the next save unchanged.

#include "data/AbstractDataDict.h"

#include <set>
#include <string>
#include <utility>

namespace decant {

class DataDict : public AbstractDataDict {
public:
    DataValue GetDataAs(const std::string& dataKey, const DataValue& defaultValue, DataKind kind) override;

private:
    std::set<std::pair<std::string, DataKind>> _reportedUnconvertible;
};

} // namespace decant
