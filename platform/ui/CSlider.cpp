/*
 * Turns touches on a horizontal bar into a whole percent and places the ball from that percent. A
 * press or a drag goes through moveBallTo, which converts the world point with percentAt, stores a
 * changed value and then tells the slider listener. Code that calls setPercent changes the same
 * value silently.
 */
#include "platform/ui/CSlider.h"

#include <algorithm>
#include <cmath>

CSlider* CSlider::create()
{
    return vcCreate<CSlider>();
}

CSlider::CSlider()
{
    m_isSizeFollowsPicture = true;
    m_isTouchEnabled = true;
}

CSlider::~CSlider() = default;

bool CSlider::init()
{
    return CWidget::init();
}

void CSlider::loadBarTexture(const std::string& fileName)
{
    m_BarFile = fileName;
    m_BarTexture = CRefHolder<CTexture>(loadPicture(fileName));
    adaptSizeToPicture(m_BarTexture.get());
}

void CSlider::loadProgressBarTexture(const std::string& fileName)
{
    m_ProgressBarFile = fileName;
    m_ProgressBarTexture = CRefHolder<CTexture>(loadPicture(fileName));
}

void CSlider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                   const std::string& disabled)
{
    m_BallNormalFile = normal;
    m_BallPressedFile = pressed;
    m_BallDisabledFile = disabled;
    m_BallNormalTexture = CRefHolder<CTexture>(loadPicture(normal));
    m_BallPressedTexture = CRefHolder<CTexture>(loadPicture(pressed));
    m_BallDisabledTexture = CRefHolder<CTexture>(loadPicture(disabled));
}

CTexture* CSlider::getBallTexture() const
{
    // A disabled slider without a disabled picture falls through to the normal ball, even while
    // highlighted.
    if (!m_isEnabled && m_BallDisabledTexture) {
        return m_BallDisabledTexture.get();
    }
    if (m_isEnabled && m_isHighlighted && m_BallPressedTexture) {
        return m_BallPressedTexture.get();
    }
    return m_BallNormalTexture.get();
}

void CSlider::setPercent(int percent)
{
    m_Percent = std::clamp(percent, 0, 100);
}

int CSlider::percentAt(const CPoint& worldPoint) const
{
    const float width = getContentSize().width;
    // Keeps the division below from meeting a zero width; written negated, the test also catches
    // NaN.
    if (!(width > 0)) {
        return 0;
    }
    const float x = convertToNodeSpace(worldPoint).x;
    const float ratio = std::clamp(x / width, 0.0f, 1.0f);
    // Rounds to the nearest percent: at width 300, x = 100 gives 33, and x = -20 was already
    // clamped to 0.
    return static_cast<int>(std::lround(ratio * 100.0f));
}

CPoint CSlider::getBallPosition() const
{
    const CSize& size = getContentSize();
    return CPoint(size.width * static_cast<float>(m_Percent) / 100.0f, size.height / 2);
}

void CSlider::moveBallTo(const CPoint& worldPoint)
{
    const int percent = percentAt(worldPoint);
    if (percent == m_Percent) {
        return;
    }
    m_Percent = percent;
    if (m_SliderListener) {
        // The listener may replace or clear m_SliderListener while it runs, so a copy is called;
        // `keep` holds the slider alive until the call returns.
        CSliderEventListener listener = m_SliderListener;
        CRefHolder<CSlider> keep(this);
        listener(this, CSliderEventType::PERCENT_CHANGED);
    }
}

void CSlider::onPressBegan(const CPoint& worldPoint)
{
    CRefHolder<CSlider> keep(this);
    CWidget::onPressBegan(worldPoint);
    moveBallTo(worldPoint);
}

void CSlider::onPressMoved(const CPoint& worldPoint)
{
    CRefHolder<CSlider> keep(this);
    // The ball stays pressed while the finger drags it outside the box.
    m_TouchMovePos = worldPoint;
    // Runs before the touch listener is told, so a MOVED handler already reads the new percent.
    moveBallTo(worldPoint);
    dispatchTouchEvent(CTouchEventType::MOVED);
}
