// A clipping scroll view of 30 and of 300 rows on the 640 x 960 window, the
// list scrolled half way: the frame's scene walk (headless) and the frame
// with its drawing. Rows wholly outside the view are neither walked for drawing nor
// drawn, so both should cost about the same whatever the row count.

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/render/CRenderer.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CScrollView.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr float kRowHeight = 110;

CScene* buildList(int rows)
{
    CScene* scene = CScene::create();
    CScrollView* view = CScrollView::create(CSize(640, 640));
    view->setPosition(0, 160);
    view->setContentSize(CSize(640, rows * kRowHeight));
    for (int i = 0; i < rows; ++i) {
        CLayout* row = CLayout::create();
        row->setSize(CSize(620, 104));
        row->setPosition(CPoint(10, i * kRowHeight));
        row->setBackgroundColorEnabled(true);
        row->setBackgroundColor(CColor3B(30, 30, 50));
        CImageView* icon = CImageView::create();
        icon->setSize(CSize(80, 80));
        icon->setPosition(CPoint(55, 52));
        row->addChild(icon);
        CLabelTTF* name = CLabelTTF::create("Row " + std::to_string(i + 1), "unknown", 24);
        name->setPosition(200, 70);
        row->addChild(name);
        CLabelTTF* detail = CLabelTTF::create("Lv. " + std::to_string(10 + i % 50) + "  ATK 1,234", "unknown", 18);
        detail->setPosition(260, 38);
        row->addChild(detail);
        CButton* button = CButton::create();
        button->setSize(CSize(120, 60));
        button->setPosition(CPoint(540, 52));
        button->setTitleText("Attack");
        row->addChild(button);
        view->getContainer()->addChild(row);
    }
    // Half way down the list.
    view->setContentOffset(CPoint(0, -(rows * kRowHeight - 640) / 2), false);
    scene->addChild(view);
    return scene;
}

void benchList(benchmark::State& state, bool rendered)
{
    CDirector* director = CDirector::getInstance();
    director->reset();
    CRenderer* renderer = CRenderer::getInstance();
    renderer->reset();
    CClock::setFixed(1000000);
    director->setWindowSizeInPixels(640, 960);
    director->setDesignResolutionSize(640, 960);
    director->runWithScene(buildList(static_cast<int>(state.range(0))));
    director->stepFrame(1.0f / 30);
    renderer->setEnabled(rendered);
    director->stepFrame(1.0f / 30);
    if (rendered) {
        renderer->renderFrame(); // the captions laid out once
    }
    for (auto _ : state) {
        director->stepFrame(1.0f / 30);
        if (rendered) {
            benchmark::DoNotOptimize(renderer->renderFrame());
        }
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    renderer->setEnabled(false);
    director->reset();
    renderer->reset();
    CAutoreleasePool::getInstance()->drain();
    CClock::setSystem();
}

} // namespace

BENCHMARK_CAPTURE(benchList, walk, false)->Name("scroll/walk")->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(benchList, render, true)->Name("scroll/render")->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
