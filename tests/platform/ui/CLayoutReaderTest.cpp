/*
 * Builds widget trees from layout JSON and checks structure, options, limits and error handling.
 * Most tests load a fixture file or pass a JSON string to the reader, then look widgets up by name
 * and compare their fields with what the layout says. Animations contained in a layout end up in
 * the animation manager under the bare file name, so some tests look there too. Trees loaded
 * through addLayout() hang in a group on stage, whereas trees taken straight from the reader have
 * no parent, and some tests empty the autorelease pool after using them.
 */
#include "CUiTestSupport.h"

#include "platform/text/CFontMetrics.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CLoadingBar.h"
#include "platform/ui/CSlider.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CUIScrollView.h"

#include <cstdlib>
#include <png.h>
#include <unistd.h>

namespace {

class CLayoutReaderTest : public CUiTest {};

TEST_F(CLayoutReaderTest, LoadsTheTreeWithItsKindsNamesAndParentChain)
{
    CTouchGroup* group = addLayout(kTestLayout);
    ASSERT_EQ(group->getWidgets().size(), 1u);
    CWidget* root = group->getWidgets()[0];
    EXPECT_EQ(root->getName(), "root");
    EXPECT_NE(dynamic_cast<CLayout*>(root), nullptr);

    // The button five levels down, and every parent on the way up.
    CWidget* button = group->getWidgetByName("deep_button");
    ASSERT_NE(button, nullptr);
    std::vector<std::string> chain;
    // The loop ends at the root widget: its node parent is the touch group, which does not count
    // as a widget parent.
    for (CWidget* w = button->getWidgetParent(); w; w = w->getWidgetParent()) {
        chain.push_back(w->getName());
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"deep3", "deep2", "deep1", "Panel_20", "root"}));
    CNode* up = button;
    // Six steps up: deep3, deep2, deep1, Panel_20, root, group. Plain getParent() takes the same
    // path here, so no helper node sits between these widgets.
    for (int i = 0; i < 6; ++i) {
        up = up->getParent();
    }
    EXPECT_EQ(up, group);

    // Scroll view children live in its inner container.
    CWidget* row = group->getWidgetByName("row_button");
    ASSERT_NE(row, nullptr);
    auto* scroll = group->getWidgetByName<CUIScrollView>("scroll_box");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(row->getParent(), scroll->getInnerContainer());
    // The inner container is itself a widget, so the scroll view is two widget parents above the
    // row and not one.
    EXPECT_EQ(row->getWidgetParent()->getWidgetParent(), scroll);
}

TEST_F(CLayoutReaderTest, TypedLookupIsNullForAnotherKindOrAMissingName)
{
    CTouchGroup* group = addLayout(kTestLayout);
    CWidget* root = group->getWidgets()[0];
    struct CCase {
        const char* name;
        bool asButton;
        bool asImage;
        bool asLabel;
        bool asPanel;
    };
    // scroll_box answers as a panel too, because a scroll view is a kind of CLayout. Adding a
    // widget class below one of these four changes what its lookups return.
    const CCase cases[] = {
        {"close_button", true, false, false, false}, {"event_img", false, true, false, false},
        {"txt_today", false, false, true, false},    {"Panel_20", false, false, false, true},
        {"scroll_box", false, false, false, true},   {"no_such_widget", false, false, false, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(root->findWidget<CButton>(c.name) != nullptr, c.asButton);
        EXPECT_EQ(root->findWidget<CImageView>(c.name) != nullptr, c.asImage);
        EXPECT_EQ(group->getWidgetByName<CTextLabel>(c.name) != nullptr, c.asLabel);
        EXPECT_EQ(group->getWidgetByName<CLayout>(c.name) != nullptr, c.asPanel);
    }
    EXPECT_EQ(root->findWidget<CSlider>("slider"), group->getWidgetByName("slider"));
    EXPECT_EQ(root->findWidget<CLoadingBar>("slider"), nullptr);
    // The cast gives the null the type of a name. Null is treated as a name that is not found.
    EXPECT_EQ(root->findWidget(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(group->getWidgetByName<CButton>(static_cast<const char*>(nullptr)), nullptr);
    // A search from inside the tree sees only what lies below.
    EXPECT_EQ(group->getWidgetByName("deep1")->findWidget("close_button"), nullptr);
    // Tag and name lead to the same widget object, not to two copies.
    EXPECT_EQ(group->getWidgetByTag(22), group->getWidgetByName("close_button"));
}

TEST_F(CLayoutReaderTest, AppliesTheOptionsOfEveryKind)
{
    CTouchGroup* group = addLayout(kTestLayout);
    auto* panel = group->getWidgetByName<CLayout>("Panel_20");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), CPoint(70, 200));
    EXPECT_EQ(panel->getSize(), CSize(500, 560));
    EXPECT_EQ(panel->getAnchorPoint(), CPoint(0, 0));
    EXPECT_EQ(panel->getTag(), 20);
    EXPECT_TRUE(panel->isBackgroundColorEnabled());
    EXPECT_EQ(panel->getBackgroundColor(), CColor3B(20, 30, 40));
    EXPECT_EQ(panel->getBackgroundOpacity(), 200);

    auto* button = group->getWidgetByName<CButton>("close_button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getAnchorPoint(), CPoint(0.5f, 0.5f));
    EXPECT_EQ(button->getSize(), CSize(80, 80)); // the layout's size, though the pictures are missing
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getTitleText(), "Close");
    EXPECT_EQ(button->getTitleColor(), CColor3B(255, 255, 0));
    EXPECT_EQ(button->getNormalFile(), "img/test/close_n.png");
    // The file name from the layout is kept even though the picture cannot be loaded. A
    // placeholder texture is shown in its place, so a button with a missing picture can still be
    // seen and touched at its layout size.
    ASSERT_NE(button->getDisplayedTexture(), nullptr);
    EXPECT_TRUE(button->getDisplayedTexture()->isPlaceholder());
    EXPECT_EQ(panel->getChildByTag(22), button);

    auto* label = group->getWidgetByName<CTextLabel>("txt_today");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringValue(), "Today");
    EXPECT_EQ(label->getColor(), CColor3B(10, 20, 30));
    // The expected width is measured with the same font name and size as the label, so the test
    // does not depend on the metrics of one machine. The check for more than 0 keeps two empty
    // measurements from passing as equal.
    const float width = CFontMetrics::getInstance()->measureWidth("Today", "unknown", 24);
    EXPECT_GT(width, 0);
    EXPECT_FLOAT_EQ(label->getSize().width, width);
    // A new text must also renew the size, otherwise the label would keep the width of "Today".
    label->setText("Today and tomorrow");
    EXPECT_FLOAT_EQ(label->getSize().width,
                    CFontMetrics::getInstance()->measureWidth("Today and tomorrow", "unknown", 24));

    auto* bar = group->getWidgetByName<CLoadingBar>("gage");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getSize(), CSize(324, 6));
    // 40 percent of the width 324 is 129.6.
    EXPECT_FLOAT_EQ(bar->getFilledRect().size.width, 129.6f);
    bar->setDirection(CLoadingBarDirection::RIGHT);
    // Filling from the right keeps the length and moves the start to 324 - 129.6 = 194.4.
    EXPECT_FLOAT_EQ(bar->getFilledRect().origin.x, 324 - 129.6f);
    // Values above 100 are clamped, so the filled part cannot grow past the bar.
    bar->setPercent(250);
    EXPECT_EQ(bar->getPercent(), 100);

    auto* slider = group->getWidgetByName<CSlider>("slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 25);
    EXPECT_EQ(slider->getBarFile(), "img/test/bar.png");

    auto* scroll = group->getWidgetByName<CUIScrollView>("scroll_box");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), CUIScrollDirection::VERTICAL);
    EXPECT_EQ(scroll->getInnerContainerSize(), CSize(200, 450));
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), CPoint(0, -300)); // the top shows

    EXPECT_FALSE(group->getWidgetByName("disabled_button")->isEnabled());
    EXPECT_FALSE(group->getWidgetByName("hidden_panel")->isVisible());
    EXPECT_TRUE(group->getWidgetByName("hidden_button")->isVisible());
    EXPECT_EQ(CLayoutReader::getInstance()->getDesignSize(), CSize(640, 960));
}

TEST_F(CLayoutReaderTest, MissingOrMalformedFilesGiveNull)
{
    CLayoutReader* reader = CLayoutReader::getInstance();
    EXPECT_EQ(reader->widgetFromJsonFile(VC_TEST_FIXTURES "/ui/not_there.json"), nullptr);
    EXPECT_EQ(reader->widgetFromJsonFile(""), nullptr);
    EXPECT_EQ(reader->widgetFromJsonFile(VC_TEST_FIXTURES "/ui"), nullptr); // a folder
    EXPECT_EQ(reader->widgetFromJsonFile(VC_TEST_FIXTURES "/ui/broken.json"), nullptr);

    // Covers empty and blank input, a wrong type at the top, a missing or wrongly typed
    // widgetTree, a brace left open and text after the end. Each must give null for the whole
    // load; a partly built tree is not an acceptable result.
    const char* const texts[] = {
        "",
        "   ",
        "[]",
        "42",
        "{}",
        "{\"widgetTree\": 5}",
        "{\"widgetTree\": [ {\"classname\": \"Panel\"} ]}",
        "{\"widgetTree\": {\"classname\": \"Panel\"}",
        "{\"widgetTree\": {\"classname\": \"Panel\"}} trailing",
        "{\"widgetTree\": {\"classname\": \"Pan\0el\"}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(reader->widgetFromJsonString(text, "bad.json"), nullptr);
    }
    // Rejected texts must not leave an entry in the animation manager under their file name.
    EXPECT_FALSE(CLayoutAnimationManager::getInstance()->hasAnimation("bad.json", "Animation0"));
}

// Returns a layout with depth panels, each the only child of the one before, and a button in the
// innermost. For depth 2 that is p0, holding p1, holding leaf. A depth of 0 makes the button
// itself the root.
std::string nestedPanels(int depth)
{
    std::string json = "{\"widgetTree\": ";
    for (int i = 0; i < depth; ++i) {
        json += "{\"classname\": \"Panel\", \"options\": {\"name\": \"p" + std::to_string(i) +
                "\"}, \"children\": [";
    }
    json += "{\"classname\": \"Button\", \"options\": {\"name\": \"leaf\"}}";
    // Closes the children array and the object of each panel; the last brace in the return closes
    // the outer object.
    for (int i = 0; i < depth; ++i) {
        json += "]}";
    }
    return json + "}";
}

TEST_F(CLayoutReaderTest, NestingIsBoundedAndHostileDepthDoesNotCrash)
{
    CLayoutReader* reader = CLayoutReader::getInstance();
    // The button sits one level below the last panel, so this layout has kMaxDepth + 1 levels of
    // widgets and must still load in full.
    CWidget* ok = reader->widgetFromJsonString(nestedPanels(CLayoutReader::kMaxDepth), "ok.json");
    ASSERT_NE(ok, nullptr);
    EXPECT_NE(ok->findWidget<CButton>("leaf"), nullptr);
    // One panel more and the load is refused as a whole. The tree is not cut off at the limit.
    EXPECT_EQ(reader->widgetFromJsonString(nestedPanels(CLayoutReader::kMaxDepth + 1), "deep.json"), nullptr);
    // Far beyond any stack: brackets only.
    std::string brackets = "{\"widgetTree\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    // A parser that called itself once for each bracket would run out of stack here, so the main
    // thing checked is that the call returns.
    EXPECT_EQ(reader->widgetFromJsonString(brackets, "brackets.json"), nullptr);
    // The tree was never given to a parent, so the pool is emptied here and ok must not be used
    // afterwards.
    CAutoreleasePool::getInstance()->drain();
}

TEST_F(CLayoutReaderTest, FieldsOfTheWrongTypeFallBackToDefaults)
{
    CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(VC_TEST_FIXTURES "/ui/wrong_types.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "");
    // A tag of the wrong type leaves the node's own "no tag" value rather than 0, which could be
    // mistaken for a real tag.
    EXPECT_EQ(root->getTag(), kNodeTagInvalid);
    EXPECT_EQ(root->getPosition(), CPoint(0, 0));
    EXPECT_EQ(root->getOpacity(), 255); // 1000 clamped
    EXPECT_EQ(root->getColor().r, 0);   // -40 clamped
    EXPECT_EQ(root->getScaleX(), 1);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->getAnchorPoint(), CPoint(0.5f, 0.5f));
    EXPECT_EQ(root->getWidgetChildren().size(), 6u); // the two non-objects are skipped

    auto* label = root->findWidget<CTextLabel>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringValue(), "");
    // The label's default font size, used when the layout gives no usable one.
    EXPECT_EQ(label->getFontSize(), 20);
    auto* bar = root->findWidget<CLoadingBar>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(bar->getDirection(), CLoadingBarDirection::LEFT);
    EXPECT_EQ(root->findWidget<CSlider>("slider")->getPercent(), 0);
    auto* scroll = root->findWidget<CUIScrollView>("scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getInnerContainerSize(), CSize(0, 0));
    EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), 0u);
    // An unknown class is a plain widget that still holds its children.
    CWidget* gizmo = root->findWidget("gizmo");
    ASSERT_NE(gizmo, nullptr);
    EXPECT_EQ(dynamic_cast<CLayout*>(gizmo), nullptr);
    EXPECT_EQ(gizmo->getTag(), INT_MAX);
    auto* image = gizmo->findWidget<CImageView>("inside_gizmo");
    ASSERT_NE(image, nullptr);
    // No texture at all, in contrast to the close_button of the other fixture, whose missing
    // picture is replaced by a placeholder.
    EXPECT_EQ(image->getTexture(), nullptr);

    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    // Both animations stay registered despite their bad content. The expected order is not
    // alphabetical, so the manager must not sort the names.
    EXPECT_EQ(animations->getAnimationNames("wrong_types.json"),
              (std::vector<std::string>{"bad_tracks", "bad_frames"}));
    // An animation without a usable frame rate runs at 30, and unusable tracks are dropped, which
    // leaves an empty list instead of a failed load.
    EXPECT_FLOAT_EQ(animations->getAnimation("wrong_types.json", "bad_frames")->getFps(), 30);
    EXPECT_TRUE(animations->getAnimation("wrong_types.json", "bad_frames")->getTracks().empty());
    CAutoreleasePool::getInstance()->drain();
}

// An RGBA picture of the given size in a fresh folder.
class CPictureFolder {
public:
    // mkdtemp() replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal. It returns null on failure, and the files then go straight into /tmp.
    CPictureFolder()
    {
        char pattern[] = "/tmp/vc_ui_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_Path = made ? made : "/tmp";
    }
    ~CPictureFolder()
    {
        // The files go first because rmdir() removes only an empty folder.
        for (const std::string& file : m_Files) {
            unlink(file.c_str());
        }
        rmdir(m_Path.c_str());
    }
    // Writes one picture, notes it for removal and returns its full path. Every byte is 200, alpha
    // included, so pictures differ only in size and that is what the tests compare.
    std::string write(const std::string& name, int width, int height)
    {
        // Four bytes a pixel, so 40 x 30 takes 4800. The cast comes before the multiplication to
        // have it done in size_t.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
        // libpng's simplified interface expects a zeroed structure with the version filled in
        // before any call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        const std::string path = m_Path + "/" + name;
        // A row stride of 0 means tightly packed rows. ADD_FAILURE() is used because the ASSERT
        // macros need a function returning void, and this one returns the path.
        if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
            ADD_FAILURE() << "could not write " << path;
        }
        m_Files.push_back(path);
        return path;
    }

private:
    std::string m_Path;
    std::vector<std::string> m_Files;
};

TEST_F(CLayoutReaderTest, PictureKindsTakeThePictureSizeUntilASizeIsSet)
{
    CPictureFolder folder;
    const std::string big = folder.write("big.png", 40, 30);
    const std::string small = folder.write("small.png", 12, 8);

    CImageView* image = CImageView::create(big);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSize(), CSize(40, 30));
    image->loadTexture(small); // a downloaded picture swapped in
    EXPECT_EQ(image->getSize(), CSize(12, 8));
    EXPECT_EQ(image->getTextureFile(), small);
    // An explicit size wins from here on: the 40 x 30 picture loaded next no longer changes it.
    // Before this call the size followed each new picture.
    image->setSize(CSize(100, 50));
    image->loadTexture(big);
    EXPECT_EQ(image->getSize(), CSize(100, 50));

    // The pictures are given in the order normal, pressed, disabled. The empty third name means
    // there is no picture for the disabled state.
    CButton* button = CButton::create(big, small, "");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getSize(), CSize(40, 30));
    EXPECT_EQ(button->getDisplayedFile(), big);
    button->setHighlighted(true);
    EXPECT_EQ(button->getDisplayedFile(), small);
    button->setHighlighted(false);
    button->setEnabled(false); // no disabled picture: the normal one
    EXPECT_EQ(button->getDisplayedFile(), big);
    button->setEnabled(true);
    button->loadTextures(small, big, big);
    // The size follows the new normal picture, 12 x 8, and not the larger ones for the other two
    // states.
    EXPECT_EQ(button->getSize(), CSize(12, 8));
    button->setEnabled(false);
    // Disabled now has a picture of its own, recognised by its width of 40.
    EXPECT_EQ(button->getDisplayedTexture()->getPixelsWide(), 40);
    // Releases the unparented widgets while the picture folder still exists; it is removed when
    // the test ends.
    CAutoreleasePool::getInstance()->drain();
}

} // namespace

namespace {

// The reader keeps a file's parsed form: loading it again builds a new,
// separate tree, and a rewritten file is parsed again.
TEST_F(CLayoutReaderTest, EachLoadBuildsANewTreeAndARewrittenFileIsReadAgain)
{
    char folder[] = "/tmp/vc_layout_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/row.json";
    // The ASSERT inside leaves only this lambda, not the test. The label's name is the one thing
    // that varies, so finding "first" or "second" in a tree tells which version of the file it was
    // built from.
    auto write = [&file](const char* name) {
        FILE* out = fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        fprintf(out, "{\"widgetTree\": {\"classname\": \"Panel\", \"options\": {\"name\": \"root\"},"
                     " \"children\": [{\"classname\": \"Label\", \"options\": {\"name\": \"%s\"}}]}}",
                name);
        fclose(out);
    };
    CLayoutReader* reader = CLayoutReader::getInstance();
    write("first");
    CWidget* a = reader->widgetFromJsonFile(file);
    CWidget* b = reader->widgetFromJsonFile(file);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two loads of an unchanged file must not share widgets, because a widget can have only one
    // parent. The labels are compared as well, to rule out a new root over shared children.
    EXPECT_NE(a, b);
    EXPECT_NE(a->findWidget<CTextLabel>("first"), b->findWidget<CTextLabel>("first"));
    EXPECT_NE(b->findWidget<CTextLabel>("first"), nullptr);

    // "second" is one letter longer than "first", so the file changes in size as well as in
    // content, even when both writes fall within the same clock tick.
    write("second");
    CWidget* c = reader->widgetFromJsonFile(file);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->findWidget<CTextLabel>("first"), nullptr);
    EXPECT_NE(c->findWidget<CTextLabel>("second"), nullptr);

    // The file is now broken after two good loads. The reader must return null and not fall back
    // on the form it parsed earlier.
    FILE* out = fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    fputs("{not json", out);
    fclose(out);
    EXPECT_EQ(reader->widgetFromJsonFile(file), nullptr);
    unlink(file.c_str());
    rmdir(folder);
}

} // namespace
