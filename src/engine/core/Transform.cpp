/*
 * Keeps the parent links and sibling lists of the object tree and works out world-space values
 * from them on demand. No world value is stored: getters walk up the parent chain, and world
 * setters convert into the parent's space and store the local result, so moving a parent carries
 * its children along. Relinking has to keep _parent and the matching sibling list in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {
namespace {

// Follows the current _parent, falling back to the scene's root list, so the answer changes once
// _parent is reassigned.
std::vector<Transform*>& SiblingList(Transform& t) {
    Transform* parent = t.Parent();
    if (parent) return const_cast<std::vector<Transform*>&>(parent->Children());
    return const_cast<std::vector<Transform*>&>(t.gameObject().scene().RootTransforms());
}

} // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // A parent taken from this transform's own subtree would close a loop, and the upward walks
    // would never end.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error(&gameObject(), "Cannot parent \"{0}\" below itself", gameObject().Name());
        return;
    }
    // Read before relinking, because all three are computed through the old parent.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    // The erase must come before _parent changes and the push_back after it, since SiblingList
    // follows _parent. The object ends up last among its new siblings.
    std::erase(SiblingList(*this), this);
    _parent = parent;
    SiblingList(*this).push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // World scale 2 under parent scale 4 gives local 0.5. A zero parent axis cannot be divided
        // out, so the world scale is then stored as it is.
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        _localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    gameObject().RefreshActiveInHierarchy();
    // A child lives as long as its parent; left alive it would outlive the parent's memory.
    if (parent && !parent->gameObject().IsAlive()) gameObject().scene().Destroy(gameObject());
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : _children) {
        if (child->gameObject().IsAlive() && child->gameObject().Name() == name) return child;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::SiblingIndex() const {
    auto& siblings = SiblingList(const_cast<Transform&>(*this));
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = SiblingList(*this);
    std::erase(siblings, this);
    // Clamped against the list without this entry: index 9 among four siblings becomes 3, the last
    // place.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    auto& siblings = SiblingList(*this);
    std::erase(siblings, this);
    siblings.push_back(this);
}

Mat4 Transform::LocalToWorldMatrix() const {
    const Mat4 local = Mat4::TRS(_localPosition, _localRotation, _localScale);
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

Mat4 Transform::WorldToLocalMatrix() const {
    // Undoing each level's translation, rotation and scale is far cheaper than a general inverse;
    // only a zero scale, which has no inverse of that form, needs the general one.
    if (_localScale.x == 0.0f || _localScale.y == 0.0f || _localScale.z == 0.0f) {
        return LocalToWorldMatrix().Inverse();
    }
    // The inverse of parent * local is the local inverse times the parent inverse, hence the order
    // opposite to LocalToWorldMatrix.
    const Mat4 local = Mat4::InverseTRS(_localPosition, _localRotation, _localScale);
    return _parent ? local * _parent->WorldToLocalMatrix() : local;
}

Vec3 Transform::Position() const {
    // Ancestors that only translate add their offsets; the first that rotates or scales takes the rest.
    Vec3 point = _localPosition;
    const Transform* ancestor = _parent;
    while (ancestor && ancestor->IsTranslationOnly()) {
        point = point + ancestor->_localPosition;
        ancestor = ancestor->_parent;
    }
    // This ancestor's matrix includes its own offset, so the loop must not add it. Local x 1 below
    // an offset of 2 gives 3; an unrotated ancestor at 10 with scale 2 makes that 16.
    return ancestor ? ancestor->LocalToWorldMatrix().MultiplyPoint(point) : point;
}

void Transform::SetPosition(Vec3 world) {
    Vec3 offset{};
    const Transform* ancestor = _parent;
    while (ancestor && ancestor->IsTranslationOnly()) {
        offset = offset + ancestor->_localPosition;
        ancestor = ancestor->_parent;
    }
    // Runs Position backwards: 16 becomes (16 - 10) / 2 = 3, and less the offset 2 that is local x
    // 1.
    _localPosition = (ancestor ? ancestor->WorldToLocalMatrix().MultiplyPoint(world) : world) - offset;
}

Quat Transform::Rotation() const {
    return _parent ? (_parent->Rotation() * _localRotation).Normalized() : _localRotation;
}

void Transform::SetRotation(Quat world) {
    _localRotation = _parent ? (_parent->Rotation().Inverse() * world).Normalized() : world.Normalized();
}

// Multiplies the scales axis by axis and ignores rotations between the levels.
Vec3 Transform::LossyScale() const {
    return _parent ? Vec3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat turn = Quat::AngleAxis(degrees, axis);
    // A quarter turn about z around (1, 0, 0) takes (3, 0, 0) to (1, 2, 0): the offset (2, 0, 0)
    // turns into (0, 2, 0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

} // namespace engine
