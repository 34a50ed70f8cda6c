#pragma once
// A set of named shader values (float, vector, colour, texture). A renderer's block overrides its
// material's values for that renderer only, so one shared material can draw many objects that
// differ in a few values without being copied. Renderers keep a copy of the block they are given.

#include "engine/core/Math.h"

#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Texture2D;

using PropertyValue = std::variant<float, Vec4, Color, std::shared_ptr<Texture2D>>;

struct Property {
    int id = 0; // Shader::PropertyToID of its name
    PropertyValue value;
    bool operator==(const Property&) const = default;
};

class PropertyBlock {
public:
    // Names are turned into ids with Shader::PropertyToID; keep the id where speed matters.
    void SetFloat(int id, float value) { Set(id, value); }
    void SetFloat(std::string_view name, float value);
    void SetVector(int id, Vec4 value) { Set(id, value); }
    void SetVector(std::string_view name, Vec4 value);
    void SetColor(int id, Color value) { Set(id, value); }
    void SetColor(std::string_view name, Color value);
    void SetTexture(int id, std::shared_ptr<Texture2D> value) { Set(id, std::move(value)); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> value);

    // Missing values (or values of another kind) read as zero, black or nullptr; a colour reads as a
    // vector and back.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    Vec4 GetVector(int id) const;
    Vec4 GetVector(std::string_view name) const;
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const;
    std::shared_ptr<Texture2D> GetTexture(int id) const;
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;

    bool HasProperty(int id) const { return Find(id) != nullptr; }
    bool HasProperty(std::string_view name) const;
    const PropertyValue* Find(int id) const;

    void Clear() { _properties.clear(); }
    bool IsEmpty() const { return _properties.empty(); }
    const std::vector<Property>& Properties() const { return _properties; }

    // Same values; textures compare by identity.
    bool operator==(const PropertyBlock&) const = default;

private:
    void Set(int id, PropertyValue value);

    std::vector<Property> _properties; // few per block: a linear search beats a map
};

} // namespace engine
