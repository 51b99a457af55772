#pragma once
// What a clip holds and what it is: the base of every clip content (images,
// rectangles, frames, texts, particle hosts, key-frame animations, sounds ...), the
// 2-D transform part every clip inherits, and the two modifier interfaces a clip can
// carry (a time-driven extra matrix, and hooks around its drawing).
//
// Matrices act on row vectors: a point p maps to p x M, and A x B applies A first.

#include <memory>

#include "Renderer/Renderer/Color.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/Vector.h"

namespace Engine {

class Clip;
class Graphics;

// Tags that say what a content is; no fields, no operations.
class TRenderable {
public:
    virtual ~TRenderable() = default;
};
class TTimeUpdatable {
public:
    virtual ~TTimeUpdatable() = default;
};
class TUpdatable {
public:
    virtual ~TUpdatable() = default;
};

// The base of everything a clip can hold. The owning clip draws it with its world
// matrix times the view, hands it its effective colour and its world matrix when
// they change, advances it with the frame time and copies it with the clip.
class TClipContent {
public:
    TClipContent() = default;
    TClipContent(const TClipContent&) = default;
    TClipContent& operator=(const TClipContent&) = default;
    virtual ~TClipContent() = default;

    // A new, separately owned copy of this content; empty when it can't be copied.
    virtual std::shared_ptr<TClipContent> CloneContent() const = 0;
    // m: the owner's world matrix times the view.
    virtual void Draw(Graphics* g, const Matrix3& m) {}
    // c: the owner's effective colour.
    virtual void SetInheritedColor(const Color& c) {}
    // dt in seconds.
    virtual void Update(float dt) {}
    // True when Update does nothing now, and will do nothing until a change after
    // which the content wakes its owner (Clip::WakeUp). A content says so only when it
    // wakes its owner on those changes.
    virtual bool UpdatesNothing() const { return false; }
    // world: the owner's world matrix.
    virtual void SetTransform(const Matrix3& world) {}
    // Called before the new owner is stored: GetOwner still answers the old one.
    virtual void OnOwnerSet(const std::shared_ptr<Clip>& newOwner) {}

    void SetOwner(const std::weak_ptr<Clip>& owner);
    // The owner; empty when it is gone.
    std::shared_ptr<Clip> GetOwner() const { return mOwner.lock(); }

private:
    std::weak_ptr<Clip> mOwner;
};

// The transform part of a clip: position, scale and rotation (radians), the local
// matrix built from them, and the parent's world matrix. Every setter rebuilds the
// local matrix and calls OnTransformChanged; the local matrix rotates first, then
// scales along the parent's axes, then moves.
class TTransform : public TRenderable, public TTimeUpdatable, public TClipContent {
public:
    TTransform() = default;
    // The owner link, both matrices and the five values.
    TTransform(const TTransform&) = default;
    TTransform& operator=(const TTransform&) = default;

    std::shared_ptr<TClipContent> CloneContent() const override { return nullptr; }
    virtual void OnTransformChanged() {}

    void SetPosition(float x, float y);
    void Move(const Vector2& d);
    // Position = (x, y) minus the parent matrix's translation (its scale and
    // rotation are not taken into account).
    void SetWorldPosition(float x, float y);
    Vector2 GetPosition() const { return Vector2(mX, mY); }
    Vector2 GetWorldPosition() const;
    void SetScale(float sx, float sy);
    void SetScale(const Vector2& s) { SetScale(s.x, s.y); }
    void SetUniformScale(float s) { SetScale(s, s); }
    void MultiplyScale(const Vector2& f);
    Vector2 GetScale() const { return Vector2(mScaleX, mScaleY); }
    // Stored as given (not wrapped).
    void SetRotation(float radians);
    // Adds and wraps into [0, 2 pi).
    void Rotate(float radians);
    void RotateDegrees(float degrees);
    float GetRotation() const { return mRotation; }
    // Position, scale and rotation at once, with one rebuild of the local matrix where
    // the three setters make three; the result is the same. With announce false the
    // change is not announced (no OnTransformChanged): only for a clip whose parent
    // announces its own change right after, which hands the clip its new parent
    // matrix and so announces both at once.
    void SetLocalValues(float x, float y, float sx, float sy, float radians, bool announce = true);
    // Stores the parent's world matrix (no rebuild), then OnTransformChanged.
    void SetParentMatrix(const Matrix3& m);
    const Matrix3& GetParentMatrix() const { return mParentMatrix; }
    // Replaces the local matrix, leaving position, scale and rotation as they were
    // (the next setter rebuilds from those), then OnTransformChanged.
    void SetLocalMatrix(const Matrix3& m);
    Matrix3 GetLocalMatrix() const { return mLocalMatrix; }
    // Local matrix times parent matrix.
    Matrix3 GetWorldMatrix() const;

protected:
    // The local matrix from the five values (no notification).
    void RebuildLocalMatrix();
    // The world matrix into out (no copy of a result).
    void ComputeWorldMatrix(Matrix3* out) const { mLocalMatrix.Multiply(out, mParentMatrix); }

    Matrix3 mParentMatrix;
    Matrix3 mLocalMatrix;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mRotation = 0.0f;
    float mX = 0.0f;
    float mY = 0.0f;
};

// A time-driven extra matrix a clip puts in front of its local matrix when it draws.
class TTransModifer {
public:
    virtual ~TTransModifer() = default;
    // The current matrix, rebuilt by each update.
    virtual const Matrix3& GetMatrix() = 0;
    virtual void Update(float dt) = 0;
    virtual void Reset() = 0;
    virtual std::shared_ptr<TTransModifer> Clone() const = 0;
};

// Hooks around a clip's drawing: before its content, after its children.
class TRenderModifer {
public:
    virtual ~TRenderModifer() = default;
    virtual void PreDraw(Clip* clip, Graphics* g) = 0;
    virtual void PostDraw(Clip* clip, Graphics* g) = 0;
    virtual std::shared_ptr<TRenderModifer> Clone() const = 0;
};

}  // namespace Engine
