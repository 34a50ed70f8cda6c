#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and its place among its
// siblings. Angles are degrees; z turns counter-clockwise on screen. Euler angles read back in [0, 360).

#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_gameObject; }

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    // With worldPositionStays the object keeps its place, rotation and scale on screen. Moved below a
    // destroyed parent, the object is destroyed with it.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    // Direct child by name, or nullptr.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Local space.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    Quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quat q) { _localRotation = q.Normalized(); }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }
    Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { _localRotation = Quat::Euler(degrees); }

    // World space.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 LossyScale() const;

    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

    void Translate(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }
    // Turns about the local axes by Euler angles.
    void Rotate(Vec3 degrees) { SetLocalRotation(_localRotation * Quat::Euler(degrees)); }
    // Turns position and rotation about a world point and axis.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

private:
    friend class GameObject;
    friend class Scene;

    // No rotation and unit scale: most objects, whose world position is a plain sum.
    bool IsTranslationOnly() const {
        return _localRotation.x == 0.0f && _localRotation.y == 0.0f && _localRotation.z == 0.0f &&
               _localRotation.w == 1.0f && _localScale.x == 1.0f && _localScale.y == 1.0f &&
               _localScale.z == 1.0f;
    }

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{};
    Quat _localRotation{};
    Vec3 _localScale{1, 1, 1};
};

} // namespace engine
