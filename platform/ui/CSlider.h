#pragma once

#include "platform/ui/CWidget.h"

#include <functional>
#include <string>

// What a slider's listener is told.
enum class CSliderEventType { PERCENT_CHANGED };

using CSliderEventListener = std::function<void(CRef* sender, CSliderEventType type)>;

// A horizontal bar with a ball the finger drags. Percent 0 puts the ball at
// the left end of the widget's box and 100 at the right end. A touch that
// begins on the slider moves the ball to the finger and drags it while it
// moves (also outside the box, clamped to the ends); each change of the
// percent by a touch tells the slider listener PERCENT_CHANGED (setPercent
// tells nothing). The touch listener is told as by any widget. The size is
// the bar picture's unless a size was set. Touch-enabled when created.
class CSlider : public CWidget {
public:
    static CSlider* create();
    CSlider();
    ~CSlider() override;
    bool init() override;

    void loadBarTexture(const std::string& fileName);
    void loadProgressBarTexture(const std::string& fileName);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                              const std::string& disabled);
    const std::string& getBarFile() const { return m_BarFile; }
    const std::string& getProgressBarFile() const { return m_ProgressBarFile; }
    const std::string& getBallNormalFile() const { return m_BallNormalFile; }
    CTexture* getBarTexture() const { return m_BarTexture.get(); }
    CTexture* getProgressBarTexture() const { return m_ProgressBarTexture.get(); }
    // The ball picture of the current state.
    CTexture* getBallTexture() const;

    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_Percent; }
    // The percent a world point stands for.
    int percentAt(const CPoint& worldPoint) const;
    // The ball's centre in the widget's own space.
    CPoint getBallPosition() const;

    template <typename T> void addSliderEventListener(T* target, void (T::*selector)(CRef*, CSliderEventType))
    {
        if (!target || !selector) {
            m_SliderListener = nullptr;
            return;
        }
        m_SliderListener = [target, selector](CRef* sender, CSliderEventType type) {
            (target->*selector)(sender, type);
        };
    }
    void addSliderEventListener(CSliderEventListener listener) { m_SliderListener = std::move(listener); }

    void onPressBegan(const CPoint& worldPoint) override;
    void onPressMoved(const CPoint& worldPoint) override;

protected:
    void moveBallTo(const CPoint& worldPoint);

    std::string m_BarFile;
    std::string m_ProgressBarFile;
    std::string m_BallNormalFile;
    std::string m_BallPressedFile;
    std::string m_BallDisabledFile;
    CRefHolder<CTexture> m_BarTexture;
    CRefHolder<CTexture> m_ProgressBarTexture;
    CRefHolder<CTexture> m_BallNormalTexture;
    CRefHolder<CTexture> m_BallPressedTexture;
    CRefHolder<CTexture> m_BallDisabledTexture;
    int m_Percent = 0;
    CSliderEventListener m_SliderListener;
};
