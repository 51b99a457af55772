#pragma once
// The engine's push button: one of four state images (normal, over, down, disabled),
// or without images a bevelled frame, under a centred text label; every mouse event is
// reported to a ButtonListener with the button's id. Hits can be tested against the
// alpha of the normal image through a hit map.
//
// Colours by index: 0 label, 1 label while over (and while down with images), 2 dark
// frame edge, 3 light frame edge, 4 medium frame edge, 5 frame face.

#include <memory>
#include <string>

#include "engine/app/core/Rect.h"
#include "engine/widgets/Widget.h"

namespace Engine {

class ButtonListener;
class Font;
class cImageHitMap;

class ButtonWidget : public Widget {
public:
    // The listener is not owned and may be null.
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    // Inside the hit rectangle (edges included) and, with the hit map on, on a pixel
    // of the hit-map image.
    bool IsPointVisible(int x, int y) override;

    // Draws a state image through the button's transform, around its centre, at the
    // button's place in its parent.
    virtual void DrawButtonImage(Graphics* g, const std::string& imageId, const TRect<int>& source, int offsetX,
                                 int offsetY);
    // Keeps the font (not owned) unless it is null.
    virtual void SetFont(Font* font);
    // Held down with the pointer over it, and enabled.
    virtual bool IsButtonDown();
    // The size truncated; the hit rectangle becomes the whole button.
    virtual void Resize(float x, float y, float width, float height);

    void SetCentreImage(bool centre) { mCentreImage = centre; }
    // Builds the hit map from the image's alpha (an empty id empties it); threshold 150.
    void SetHitMapImage(const std::string& imageId);
    void SetUseHitMap(bool use);
    // As SetUseHitMap, except while touch input is active.
    void SetUseHitMapUnlessTouch(bool use);

    int GetId() const { return mId; }
    void SetLabel(const std::wstring& label)
    {
        mLabel = label;
        MarkDirty();
    }
    const std::wstring& GetLabel() const { return mLabel; }
    Font* GetFont() const { return mFont; }
    void SetImages(const std::string& normal, const std::string& over, const std::string& down,
                   const std::string& disabled);
    void SetSourceRects(const TRect<int>& normal, const TRect<int>& over, const TRect<int>& down,
                        const TRect<int>& disabled);
    const std::string& GetNormalImageId() const { return mNormalId; }
    const std::string& GetOverImageId() const { return mOverId; }
    const std::string& GetDownImageId() const { return mDownId; }
    const std::string& GetDisabledImageId() const { return mDisabledId; }
    // Keeps the button from being drawn by the widget tree (it is drawn elsewhere,
    // by a clip that hosts it).
    void SetNoDraw(bool noDraw) { mNoDraw = noDraw; }
    bool GetNoDraw() const { return mNoDraw; }
    void SetFiltering(bool filtering) { mFiltering = filtering; }
    void SetListener(ButtonListener* listener) { mListener = listener; }
    ButtonListener* GetListener() const { return mListener; }
    const TRect<int>& GetHitRect() const { return mHitRect; }
    const std::shared_ptr<cImageHitMap>& GetHitMap() const { return mHitMap; }
    const std::string& GetHitMapImageId() const { return mHitMapImageId; }
    bool GetUseHitMap() const { return mUseHitMap; }

protected:
    // Whether a state has an image: an id or a source rectangle.
    static bool HasImage(const std::string& id, const TRect<int>& source)
    {
        return !id.empty() || source.width != 0;
    }
    // Whether a change of hover shows (it repaints then).
    bool HoverShows();

    TRect<int> mHitRect;
    bool mUseHitMap = false;
    std::shared_ptr<cImageHitMap> mHitMap;
    std::string mHitMapImageId;
    bool mCentreImage = false;
    int mId;
    std::wstring mLabel;
    Font* mFont = nullptr;
    std::string mNormalId;
    std::string mOverId;
    std::string mDownId;
    std::string mDisabledId;
    TRect<int> mNormalRect;
    TRect<int> mOverRect;
    TRect<int> mDownRect;
    TRect<int> mDisabledRect;
    bool mNoDraw = false;
    ButtonListener* mListener;
    bool mFiltering = true;
};

}  // namespace Engine
