/*
 * Keeps shader values in a small list keyed by property id. The overloads taking a name turn it
 * into an id and forward to the id versions, which go through Set() and Find(). Each id appears
 * once at most, because Set() is what adds entries and it looks for an existing one first.
 */
#include "engine/render/PropertyBlock.h"

#include "engine/render/Shader.h"

namespace engine {

void PropertyBlock::Set(int id, PropertyValue value) {
    for (Property& property : _properties) {
        if (property.id == id) {
            // Replaces the kind along with the value: setting a float on an id that held a texture
            // drops the block's reference to that texture.
            property.value = std::move(value);
            return;
        }
    }
    _properties.push_back({id, std::move(value)});
}

// The pointer leads into the list, so do not keep it across a Clear() or a Set() that adds an id.
const PropertyValue* PropertyBlock::Find(int id) const {
    for (const Property& property : _properties) {
        if (property.id == id) return &property.value;
    }
    return nullptr;
}

void PropertyBlock::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToID(name), value);
}
void PropertyBlock::SetVector(std::string_view name, Vec4 value) {
    SetVector(Shader::PropertyToID(name), value);
}
void PropertyBlock::SetColor(std::string_view name, Color value) {
    SetColor(Shader::PropertyToID(name), value);
}
void PropertyBlock::SetTexture(std::string_view name, std::shared_ptr<Texture2D> value) {
    SetTexture(Shader::PropertyToID(name), std::move(value));
}

float PropertyBlock::GetFloat(int id) const {
    const PropertyValue* value = Find(id);
    if (!value) return 0.0f;
    if (const float* f = std::get_if<float>(value)) return *f;
    return 0.0f;
}

Vec4 PropertyBlock::GetVector(int id) const {
    const PropertyValue* value = Find(id);
    if (!value) return {};
    if (const Vec4* v = std::get_if<Vec4>(value)) return *v;
    // Components carry over unchanged in the order r, g, b, a to x, y, z, w; GetColor() does the
    // reverse.
    if (const Color* c = std::get_if<Color>(value)) return {c->r, c->g, c->b, c->a};
    return {};
}

Color PropertyBlock::GetColor(int id) const {
    const PropertyValue* value = Find(id);
    if (!value) return Color::Clear();
    if (const Color* c = std::get_if<Color>(value)) return *c;
    if (const Vec4* v = std::get_if<Vec4>(value)) return {v->x, v->y, v->z, v->w};
    return Color::Clear();
}

std::shared_ptr<Texture2D> PropertyBlock::GetTexture(int id) const {
    const PropertyValue* value = Find(id);
    if (!value) return nullptr;
    if (const auto* t = std::get_if<std::shared_ptr<Texture2D>>(value)) return *t;
    return nullptr;
}

float PropertyBlock::GetFloat(std::string_view name) const {
    return GetFloat(Shader::PropertyToID(name));
}
Vec4 PropertyBlock::GetVector(std::string_view name) const {
    return GetVector(Shader::PropertyToID(name));
}
Color PropertyBlock::GetColor(std::string_view name) const {
    return GetColor(Shader::PropertyToID(name));
}
std::shared_ptr<Texture2D> PropertyBlock::GetTexture(std::string_view name) const {
    return GetTexture(Shader::PropertyToID(name));
}
// True for a value of any kind, so a getter for another kind may still return its default.
bool PropertyBlock::HasProperty(std::string_view name) const {
    return HasProperty(Shader::PropertyToID(name));
}

} // namespace engine
