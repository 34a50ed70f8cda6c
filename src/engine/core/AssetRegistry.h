#pragma once
// Owns the shared assets of the run and finds them by name.

#include "engine/core/Asset.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class AssetRegistry {
public:
    AssetRegistry() = default;
    AssetRegistry(const AssetRegistry&) = delete;
    AssetRegistry& operator=(const AssetRegistry&) = delete;

    // Makes an asset and names it; a second asset of the same name is refused with an error and
    // the first one is returned only if it is of the same kind (else nullptr).
    template <typename T, typename... Args>
    requires std::is_base_of_v<Asset, T> T* Create(std::string name, Args&&... args) {
        if (Asset* existing = Find(name)) {
            ReportDuplicate(name);
            return dynamic_cast<T*>(existing);
        }
        auto asset = std::make_unique<T>(std::forward<Args>(args)...);
        asset->SetName(std::move(name));
        T* raw = asset.get();
        _assets.push_back(std::move(asset));
        return raw;
    }
    // Takes over an asset made elsewhere.
    Asset* Add(std::unique_ptr<Asset> asset);

    Asset* Find(std::string_view name) const;
    template <typename T> T* Find(std::string_view name) const { return dynamic_cast<T*>(Find(name)); }
    template <typename T> std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (const auto& a : _assets) {
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        }
        return out;
    }
    std::size_t Count() const { return _assets.size(); }

private:
    static void ReportDuplicate(const std::string& name);
    std::vector<std::unique_ptr<Asset>> _assets;
};

} // namespace engine
