/*
 * Adopts assets made elsewhere and finds them by scanning the list in the order they were added.
 */
#include "engine/core/AssetRegistry.h"

#include "engine/core/Log.h"

namespace engine {

void AssetRegistry::ReportDuplicate(const std::string& name) {
    Log::Error("AssetRegistry", "An asset named \"{0}\" already exists", name);
}

Asset* AssetRegistry::Add(std::unique_ptr<Asset> asset) {
    if (!asset) return nullptr;
    // A refused asset is destroyed on return, and the caller gets nullptr rather than the existing
    // asset.
    if (Find(asset->Name())) {
        ReportDuplicate(asset->Name());
        return nullptr;
    }
    _assets.push_back(std::move(asset));
    return _assets.back().get();
}

Asset* AssetRegistry::Find(std::string_view name) const {
    for (const auto& a : _assets) {
        if (a->Name() == name) return a.get();
    }
    return nullptr;
}

} // namespace engine
