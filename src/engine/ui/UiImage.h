#pragma once
// The interface's picture element (UiImage: engine::Image is a picture's pixels): a sprite (or, without one,
// a plain rectangle of its colour) drawn in its RectTransform's rectangle,
// tinted by its colour.
//
// Types:
// - Simple: the sprite stretched over the rectangle (or, with preserveAspect, the largest centred
//   rectangle of the sprite's shape that fits).
// - Sliced: nine parts; the corners keep their size (the border in sprite pixels, converted to canvas
//   units at pixelsPerUnitMultiplier canvas units a pixel), the edges stretch one way, the centre both
//   (or is left out with fillCenter false). Borders wider than the rectangle shrink in proportion.
//   For a sprite whose centre is plain opaque white, a plain-centre material has the centre drawn
//   untextured in the image's colour, which costs far less fill than sampling the texture: with that
//   material while the colour is opaque (one that does not blend also hides what lies behind the
//   centre, which the frame then need not draw), with the default untextured one while it is not.
//   Where the edge strips are plain white too from some depth in (plainEdges, sprite pixels from
//   each side), their inner parts are drawn plain as well and count towards what is hidden.
// - Filled: only fillAmount (0..1) of the sprite shows, cut horizontally (from the left, or the right
//   with fillOrigin 1), vertically (from the bottom, or the top with fillOrigin 1) or radially over 360
//   degrees (clockwise from the top, or counter-clockwise with fillClockwise false).

#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Sprite;

// Left, bottom, right, top widths in sprite pixels.
struct SpriteBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    constexpr bool operator==(const SpriteBorder&) const = default;
};

class UiImage : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type GetType() const { return _type; }
    void SetType(Type type);

    // Sliced.
    SpriteBorder Border() const { return _border; }
    void SetBorder(SpriteBorder border);
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool fill);
    const std::shared_ptr<Material>& PlainCentre() const { return _plainCentre; }
    SpriteBorder PlainEdges() const { return _plainEdges; }
    // nullptr: the centre is drawn from the sprite like the rest. A side of plainEdges that is 0, or
    // not less than the border there, keeps its edge strip textured whole.
    void SetPlainCentre(std::shared_ptr<Material> centre, SpriteBorder plainEdges = {});
    // Canvas units per sprite pixel of the border.
    float PixelsPerUnitMultiplier() const { return _pixelsPerUnit; }
    void SetPixelsPerUnitMultiplier(float multiplier);

    // Filled.
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise);

    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);

    void PopulateMesh(UiMeshBuilder& builder) const override;
    const Texture2D* MainTexture() const override;

private:
    void PopulateSimple(UiMeshBuilder& builder) const;
    void PopulateSliced(UiMeshBuilder& builder) const;
    void PopulateFilled(UiMeshBuilder& builder) const;
    void PopulateRadial(UiMeshBuilder& builder) const;

    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    SpriteBorder _border;
    bool _fillCenter = true;
    std::shared_ptr<Material> _plainCentre;
    SpriteBorder _plainEdges;
    float _pixelsPerUnit = 1.0f;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1.0f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

} // namespace engine
