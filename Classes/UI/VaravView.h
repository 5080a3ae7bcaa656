#pragma once
// The views of the shell. A GLView is backed by a GL layer that follows its bounds and content
// scale. The game view (VaravView) is the GLView the engine draws in: it remembers the size its
// surface was made for and the engine orientation of its content, recreates the main display's
// rendering surface when the screen size, the colour or depth format or the anti-aliasing no
// longer match it, and posts "kVaravViewWillRotate" and "kVaravViewDidRotate" around a rotation.
// Its four touch methods hand each touch event to the touch slots. Main thread.

#include <span>

#include "Platform/EAGL/EAGL.h"
#include "Runtime/Player/Input/TouchInput.h"

// A touch event of the platform: every touch it holds, changed or not.
struct UIEvent
{
    std::span<const PlatformTouch* const> allTouches;
};

class UIView
{
public:
    UIView(float width, float height) : m_BoundsWidth(width), m_BoundsHeight(height) {}
    virtual ~UIView() = default;

    float BoundsWidth() const { return m_BoundsWidth; }
    float BoundsHeight() const { return m_BoundsHeight; }
    virtual void SetBounds(float width, float height);
    float ContentScaleFactor() const { return m_ContentScaleFactor; }
    virtual void SetContentScaleFactor(float scale) { m_ContentScaleFactor = scale; }
    // Null for a view without a GL layer.
    virtual EAGLLayer* Layer() { return nullptr; }
    virtual void layoutSubviews() {}

    int autoresizingMask = 0;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;

protected:
    float m_BoundsWidth;
    float m_BoundsHeight;
    float m_ContentScaleFactor = 1.0f;
};

class GLView : public UIView
{
public:
    GLView(float width, float height);
    void SetBounds(float width, float height) override;
    void SetContentScaleFactor(float scale) override;
    EAGLLayer* Layer() override { return &m_Layer; }

private:
    EAGLLayer m_Layer;
};

class VaravView : public GLView
{
public:
    // initWithFrame: multiple and exclusive touch on, the surface size the frame's.
    VaravView(float width, float height);
    ~VaravView() override;

    void SetBounds(float width, float height) override;
    void layoutSubviews() override;
    void willRotateTo(int orientation);
    void didRotate();
    int contentOrientation() const { return _curOrientation; }
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();

    bool NeedsRecreation() const { return _recreateView; }

    void touchesBegan(std::span<const PlatformTouch* const> touches, const UIEvent& event);
    void touchesMoved(std::span<const PlatformTouch* const> touches, const UIEvent& event);
    void touchesEnded(std::span<const PlatformTouch* const> touches, const UIEvent& event);
    void touchesCancelled(std::span<const PlatformTouch* const> touches, const UIEvent& event);
    // The view as the touch slots know it: its frame in the window's points. A touch source's
    // touches name it as their view.
    const TouchView* touchView() const { return &m_TouchView; }

private:
    TouchView m_TouchView;
    float _surfaceWidth;
    float _surfaceHeight;
    int _curOrientation = 0;
    bool _recreateView = false;
};

// The game view's touch method for a touch phase; stationary touches come with the moved ones.
void SendTouchesToView(VaravView& view, int phase, std::span<const PlatformTouch* const> touches,
                       std::span<const PlatformTouch* const> all);
