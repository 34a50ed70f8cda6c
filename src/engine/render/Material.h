#pragma once
// A shader and the values of its properties, shared by every renderer that draws with it
// (std::shared_ptr). Changing a value changes it for all of them; to vary one renderer, give that
// renderer a PropertyBlock instead.

#include "engine/core/Asset.h"
#include "engine/render/PropertyBlock.h"

#include <memory>
#include <string>

namespace engine {

class Shader;

enum class BlendMode {
    Alpha,    // straight alpha over what is drawn: the default
    Additive, // adds colour weighted by alpha, for glows
    Opaque,   // overwrites, alpha ignored
};

class Material : public Asset {
public:
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});

    const std::shared_ptr<Shader>& GetShader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader) { _shader = std::move(shader); }

    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode blend) { _blend = blend; }

    void SetFloat(std::string_view name, float value) { _values.SetFloat(name, value); }
    void SetFloat(int id, float value) { _values.SetFloat(id, value); }
    void SetVector(std::string_view name, Vec4 value) { _values.SetVector(name, value); }
    void SetVector(int id, Vec4 value) { _values.SetVector(id, value); }
    void SetColor(std::string_view name, Color value) { _values.SetColor(name, value); }
    void SetColor(int id, Color value) { _values.SetColor(id, value); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> value) {
        _values.SetTexture(name, std::move(value));
    }
    void SetTexture(int id, std::shared_ptr<Texture2D> value) { _values.SetTexture(id, std::move(value)); }

    float GetFloat(std::string_view name) const { return _values.GetFloat(name); }
    Vec4 GetVector(std::string_view name) const { return _values.GetVector(name); }
    Color GetColor(std::string_view name) const { return _values.GetColor(name); }
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const { return _values.GetTexture(name); }
    bool HasProperty(std::string_view name) const { return _values.HasProperty(name); }

    const PropertyBlock& Values() const { return _values; }

private:
    std::shared_ptr<Shader> _shader;
    PropertyBlock _values;
    BlendMode _blend = BlendMode::Alpha;
};

} // namespace engine
