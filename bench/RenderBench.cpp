// The renderer's cost for one frame of a main-scene-like tree on the phone's
// 640 x 960 window: the town (background layers, buildings, monsters, the
// weather's additive sprites and a particle fire), the status bar (panel,
// numbers, gauges), the clipped content list, the navigation bar's titled
// buttons and the attendance window over a dimmed scene. Once with pictures, once with every
// picture missing (placeholder boxes with their captions, as a run without
// the art shows), and the headless frame beside them.

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/files/CTexture.h"
#include "platform/particles/CParticleSystem.h"
#include "platform/render/CRenderer.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CLayerColor.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CLoadingBar.h"
#include "platform/ui/CTextLabel.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A picture with some colour in it, or a placeholder named like an asset.
CTexture* picture(bool withArt, int width, int height, const std::string& name, uint8_t seed)
{
    // The size and seed play no part here; the name is what the placeholder gets. With art it is
    // the other way round and the name goes unused.
    if (!withArt) {
        return CTexture::createPlaceholder("img/main/" + name + ".png");
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // The sum wraps at 256 in the cast. At x = 600 of 640 with seed 40, 239 + 40 = 279 is
            // stored as 23, so the red ramp has a jump in it.
            p[0] = static_cast<uint8_t>(x * 255 / width + seed);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = seed;
            // Rounded-off corners: alpha varies as in real art.
            const bool corner = (x < 4 || x >= width - 4) && (y < 4 || y >= height - 4);
            // The four 4 x 4 corner squares are fully transparent, the rest fully opaque.
            p[3] = corner ? 0 : 255;
        }
    }
    return CTexture::createFromPixels(width, height, rgba.data());
}

// Builds a new picture on each call, even for a repeated name: the 30 snowflakes go through
// picture() 30 times rather than sharing one texture.
CSprite* sprite(bool withArt, int width, int height, const std::string& name, uint8_t seed, float x, float y)
{
    CSprite* s = CSprite::createWithTexture(picture(withArt, width, height, name, seed));
    s->setPosition(x, y);
    return s;
}

CLabelTTF* label(const std::string& text, float size, float x, float y)
{
    CLabelTTF* l = CLabelTTF::create(text, "unknown", size);
    l->setPosition(x, y);
    return l;
}

// Adds the parts from back to front: town, list, status bar, navigation bar, dimming layer,
// window. Moving the dimming layer would change which parts lie under it.
CScene* buildMainScene(bool withArt)
{
    CScene* scene = CScene::create();

    // The town.
    CNode* town = CNode::create();
    // Sprites are placed by their centre, so 640 x 960 at (320, 480) fills the window. The hills
    // reach from y = 120, the top of the navigation bar, to 540.
    town->addChild(sprite(withArt, 640, 960, "town_sky", 10, 320, 480));
    town->addChild(sprite(withArt, 640, 420, "town_hills", 40, 320, 330));
    for (int i = 0; i < 10; ++i) {
        // The buildings are 120 wide but 58 apart, so neighbours overlap and pixels are drawn more
        // than once. Their height cycles through 260, 285 and 310.
        CSprite* building = sprite(withArt, 120, 120, "building_" + std::to_string(i),
                                   static_cast<uint8_t>(20 * i), 60.0f + 58 * i, 260.0f + 25 * (i % 3));
        building->setFlipX(i % 2 == 1);
        town->addChild(building);
    }
    for (int i = 0; i < 4; ++i) {
        CSprite* monster =
            sprite(withArt, 96, 96, "n_" + std::to_string(i) + "_01", 90, 120.0f + 130 * i, 200);
        monster->setFlipX(i >= 2);
        town->addChild(monster);
    }
    for (int i = 0; i < 30; ++i) {
        // The height repeats every 11 flakes in steps of 57: flake 10 is at 870 and flake 11 back
        // at 300.
        CSprite* flake = sprite(withArt, 24, 24, "snow", 200, 20.0f + 21 * i, 300.0f + 19 * (i % 11) * 3);
        // Additive: the flake's colour times its alpha is added to what is already there. This
        // blend differs from the sprites around it.
        flake->setBlendFunc(CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE});
        flake->setOpacity(180);
        flake->setRotation(static_cast<float>(i * 12));
        town->addChild(flake);
    }
    // The forge's fire: a particle system of additive, shrinking, fading
    // particles (about 40 alive once it runs).
    CParticleConfig fire;
    // At 30 particles a second and 1.3 s of life about 39 are alive. Even the longest life, 1.6 s,
    // needs just 48, so the capacity of 60 does not hold back emission.
    fire.capacity = 60;
    fire.life = 1.3f;
    fire.lifeVariance = 0.3f;
    fire.emissionRate = 30;
    fire.angle = 90;
    fire.angleVariance = 12;
    fire.speed = 50;
    fire.speedVariance = 10;
    fire.sourceVariance = CPoint(18, 4);
    fire.startSize = 36;
    fire.startSizeVariance = 8;
    fire.endSize = 8;
    fire.startColor = CParticleColor(0.9f, 0.45f, 0.15f, 0.9f);
    fire.endColor = CParticleColor(0.4f, 0.1f, 0.05f, 0);
    fire.blend = CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE};
    CParticleSystem* flames = CParticleSystem::createWithConfig(fire);
    flames->setTexture(picture(withArt, 32, 32, "fire", 230));
    flames->setPosition(470, 240);
    town->addChild(flames);
    scene->addChild(town);

    // The content host: a clipped list of rows.
    CScrollView* host = CScrollView::create(CSize(640, 640));
    host->setPosition(0, 120);
    // Eight rows of 110 make 880 against a view 640 high, so 240 of the content lies outside and
    // the clipping has work to do.
    host->setContentSize(CSize(640, 8 * 110));
    for (int i = 0; i < 8; ++i) {
        CLayout* row = CLayout::create();
        row->setSize(CSize(620, 104));
        row->setPosition(CPoint(10, static_cast<float>(i * 110)));
        row->setBackgroundImage("");
        CImageView* back = CImageView::create();
        back->setSize(CSize(620, 104));
        // The middle of the 620 x 104 row, so the backing covers it exactly. It gets no picture in
        // either variant.
        back->setPosition(CPoint(310, 52));
        row->addChild(back);
        CSprite* icon = sprite(withArt, 80, 80, "icon_" + std::to_string(i), 120, 55, 52);
        row->addChild(icon);
        row->addChild(label("Monster " + std::to_string(i + 1), 24, 200, 70));
        row->addChild(label("Lv. " + std::to_string(10 + i) + "  ATK 1,234  DEF 987", 18, 260, 38));
        row->addChild(label("12,345 G", 20, 540, 52));
        // Rows go into the view's container, not the view itself, since the container is what
        // scrolls and is clipped.
        host->getContainer()->addChild(row);
    }
    scene->addChild(host);

    // The status bar.
    CLayout* status = CLayout::create();
    status->setSize(CSize(640, 110));
    // A layout is placed by its lower left corner: 850 + 110 reaches the window's top at 960.
    status->setPosition(CPoint(0, 850));
    status->setBackgroundColorEnabled(true);
    status->setBackgroundColor(CColor3B(20, 20, 40));
    status->setBackgroundOpacity(200);
    const char* const names[] = {"HP", "Energy", "Power"};
    for (int i = 0; i < 3; ++i) {
        CLoadingBar* bar = CLoadingBar::create();
        bar->setSize(CSize(150, 16));
        // 30, 50 and 70 percent, so the gauges are drawn partly filled.
        bar->setPercent(30 + 20 * i);
        bar->setPosition(CPoint(120.0f + 200 * i, 30));
        status->addChild(bar);
        CTextLabel* text = CTextLabel::create(std::string(names[i]) + " 120/200", "unknown", 16);
        text->setPosition(CPoint(120.0f + 200 * i, 55));
        status->addChild(text);
    }
    for (int i = 0; i < 5; ++i) {
        CTextLabel* text = CTextLabel::create(std::to_string(1000 * (i + 1)), "unknown", 20);
        text->setPosition(CPoint(70.0f + 120 * i, 88));
        status->addChild(text);
        status->addChild(sprite(withArt, 28, 28, "status_icon", 60, 20.0f + 120 * i, 88));
    }
    scene->addChild(status);

    // The navigation bar.
    CNode* navigator = CNode::create();
    navigator->addChild(sprite(withArt, 640, 120, "navi_back", 30, 320, 60));
    const char* const titles[] = {"Hunt", "Monster", "Shop", "Guild", "Menu"};
    for (int i = 0; i < 5; ++i) {
        CButton* button = CButton::create();
        button->setSize(CSize(120, 100));
        // Five slots of 128 share the width of 640, with centres from 64 to 576. The 120-wide
        // buttons leave gaps of 8.
        button->setPosition(CPoint(64.0f + 128 * i, 60));
        button->setTitleText(titles[i]);
        button->setTitleFontSize(20);
        navigator->addChild(button);
        // Added after its button so that it lies on top of it.
        navigator->addChild(sprite(withArt, 64, 64, "navi_icon", 150, 64.0f + 128 * i, 70));
    }
    scene->addChild(navigator);

    // The attendance window over the dimmed scene.
    scene->addChild(CLayerColor::create(CColor4B(0, 0, 0, 150)));
    CNode* window = CNode::create();
    window->addChild(sprite(withArt, 560, 640, "attendance_back", 70, 320, 480));
    window->addChild(label("Daily attendance", 30, 320, 760));
    for (int day = 0; day < 28; ++day) {
        // Seven columns and four rows, filled from the top left. Day index 9 is column 2 of row 1:
        // x = 250, y = 565.
        const float x = 110.0f + 70 * (day % 7);
        const float y = 660.0f - 95 * static_cast<float>(day / 7);
        window->addChild(sprite(withArt, 64, 64, "reward_" + std::to_string(day % 5), 180, x, y));
        window->addChild(label("Day " + std::to_string(day + 1), 14, x, y - 42));
    }
    scene->addChild(window);
    return scene;
}

// Times renderFrame alone: the scene is stepped beforehand and stands still in the loop, so the
// iterations draw the same tree.
void benchDraw(benchmark::State& state, bool withArt)
{
    CDirector* director = CDirector::getInstance();
    // Director and renderer are shared by the benchmarks in the process, so both are cleared
    // before use and again at the end.
    director->reset();
    CRenderer::getInstance()->reset();
    CClock::setFixed(1000000);
    // Window and design size are equal, which makes one design unit one pixel.
    director->setWindowSizeInPixels(640, 960);
    director->setDesignResolutionSize(640, 960);
    director->runWithScene(buildMainScene(withArt));
    // Two seconds, so that the fire burns at full size.
    for (int i = 0; i < 60; ++i) {
        // The longest particle life is 1.6 s, so after 2 s births and deaths have balanced out and
        // the count no longer grows.
        director->stepFrame(1.0f / 30);
    }
    CRenderer* renderer = CRenderer::getInstance();
    renderer->setEnabled(true);
    renderer->renderFrame(); // the pictures' copies are made once
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer->renderFrame());
    }
    // The iterations are divided by the measured time: 500 in two seconds read as 250.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    director->reset();
    renderer->reset();
    // Drained after both resets, so that what they hand to the pool goes before the next benchmark
    // starts.
    CAutoreleasePool::getInstance()->drain();
    CClock::setSystem();
}

// Times stepFrame alone, without a renderFrame call. The first step is taken outside the loop to
// keep the work of entering the scene out of the figure.
void benchHeadlessFrame(benchmark::State& state)
{
    CDirector* director = CDirector::getInstance();
    director->reset();
    CClock::setFixed(1000000);
    director->setWindowSizeInPixels(640, 960);
    director->setDesignResolutionSize(640, 960);
    director->runWithScene(buildMainScene(true));
    director->stepFrame(1.0f / 30);
    for (auto _ : state) {
        // Moves the scene on by a thirtieth of a second although the clock is fixed, so the fire's
        // particle count still climbs over the first steps.
        director->stepFrame(1.0f / 30);
    }
    director->reset();
    CAutoreleasePool::getInstance()->drain();
    CClock::setSystem();
}

void benchMainScene(benchmark::State& state)
{
    benchDraw(state, true);
}

void benchMainScenePlaceholders(benchmark::State& state)
{
    benchDraw(state, false);
}

} // namespace

// The "render/" prefix puts the result into the frames section printed by the reporter in
// CodecBench. The unit affects the table alone, as the reporter works from seconds.
BENCHMARK(benchMainScene)->Name("render/main_scene_640x960")->Unit(benchmark::kMillisecond);
BENCHMARK(benchMainScenePlaceholders)
    ->Name("render/main_scene_640x960_placeholders")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(benchHeadlessFrame)->Name("render/headless_frame_no_draw")->Unit(benchmark::kMicrosecond);
