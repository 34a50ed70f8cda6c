/*
 * Answers typed reads from the record's dictionary through ConvertData, falling back to the
 * default when the key is missing or the value does not convert.
 */
#include "data/DataDict.h"

#include "data/DataConversion.h"
#include "engine/core/Log.h"

namespace decant {

DataValue DataDict::GetDataAs(const std::string& dataKey, const DataValue& defaultValue, DataKind kind) {
    const DataValue* stored = _dict->Find(dataKey);
    if (stored == nullptr) {
        _dict->Set(dataKey, defaultValue);
        return defaultValue;
    }
    if (auto converted = ConvertData(*stored, kind)) return std::move(*converted);
    // emplace reports true only for a new pair, so repeated reads do not flood the log.
    if (_reportedUnconvertible.emplace(dataKey, kind).second) {
        engine::Log::Warning("DataDict",
                             "\"{0}\" holds {1} \"{2}\", which cannot be read as {3}: using the default",
                             dataKey, DataValueKindName(*stored), DataValueText(*stored), DataKindName(kind));
    }
    return defaultValue;
}

} // namespace decant
