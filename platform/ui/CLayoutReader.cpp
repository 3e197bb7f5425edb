/*
 * Builds a widget tree and its animations from a JSON layout. For files, the parsed document is
 * kept by name and reused only when it matches the bytes just read; each load still builds new
 * widgets. buildWidget creates a widget by class name, applies the options of its kind, then the
 * common ones, then adds its children recursively. buildFromParsed afterwards reads the design
 * size and the animations and registers them with the new tree. Missing or mistyped values fall
 * back to defaults, while a missing tree or too deep a nesting makes the load return null.
 */
#include "platform/ui/CLayoutReader.h"

#include "platform/files/CFileUtils.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CLayoutAnimation.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLoadingBar.h"
#include "platform/ui/CSlider.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CUIScrollView.h"
#include "platform/ui/CWidget.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using CJson = rapidjson::Value;

// Positions, sizes and scales beyond this are refused as nonsense.
constexpr double kMaxCoordinate = 1e7;

const CJson* member(const CJson& object, const char* key)
{
    // FindMember requires an object, so arrays and plain values are turned away first. The pointer
    // returned points into the document and lasts no longer than it.
    if (!object.IsObject()) {
        return nullptr;
    }
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool readNumber(const CJson& object, const char* key, double& out)
{
    const CJson* value = member(object, key);
    // On failure `out` stays untouched, here and in the other read functions; the "Or" helpers
    // rely on this to return their fallback.
    if (!value || !value->IsNumber()) {
        return false;
    }
    const double number = value->GetDouble();
    // NaN would pass through std::clamp in the callers, and casting it to int is undefined.
    if (!std::isfinite(number)) {
        return false;
    }
    out = number;
    return true;
}

bool readFloat(const CJson& object, const char* key, float& out)
{
    double number = 0;
    if (!readNumber(object, key, number)) {
        return false;
    }
    // Clamped, so 1e9 is read as 1e7 and still counts as given.
    out = static_cast<float>(std::clamp(number, -kMaxCoordinate, kMaxCoordinate));
    return true;
}

float floatOr(const CJson& object, const char* key, float fallback)
{
    float value = fallback;
    readFloat(object, key, value);
    return value;
}

bool readInt(const CJson& object, const char* key, int low, int high, int& out)
{
    double number = 0;
    if (!readNumber(object, key, number)) {
        return false;
    }
    // Rounded and clamped while still a double, because casting a value outside int's range is
    // undefined. With limits 0 and 255, 99.6 gives 100 and 300 gives 255.
    out =
        static_cast<int>(std::clamp(std::round(number), static_cast<double>(low), static_cast<double>(high)));
    return true;
}

int intOr(const CJson& object, const char* key, int low, int high, int fallback)
{
    int value = fallback;
    readInt(object, key, low, high, value);
    return value;
}

bool readBool(const CJson& object, const char* key, bool& out)
{
    const CJson* value = member(object, key);
    if (!value) {
        return false;
    }
    if (value->IsBool()) {
        out = value->GetBool();
        return true;
    }
    // Accepts 0 and 1 as well as true and false; a string counts as absent.
    if (value->IsNumber()) {
        out = value->GetDouble() != 0;
        return true;
    }
    return false;
}

bool boolOr(const CJson& object, const char* key, bool fallback)
{
    bool value = fallback;
    readBool(object, key, value);
    return value;
}

bool readString(const CJson& object, const char* key, std::string& out)
{
    const CJson* value = member(object, key);
    if (!value || !value->IsString()) {
        return false;
    }
    // The length is passed along, so a zero character inside the string does not cut it short.
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

std::string stringOr(const CJson& object, const char* key, const std::string& fallback = std::string())
{
    std::string value = fallback;
    readString(object, key, value);
    return value;
}

uint8_t byteOr(const CJson& object, const char* key, uint8_t fallback)
{
    // The limits make the cast lossless: -5 becomes 0 and 300 becomes 255 instead of wrapping.
    return static_cast<uint8_t>(intOr(object, key, 0, 255, fallback));
}

CColor3B colorOr(const CJson& object, const char* r, const char* g, const char* b, const CColor3B& fallback)
{
    // Each channel falls back on its own, so a layout may give just one of the three.
    return CColor3B(byteOr(object, r, fallback.r), byteOr(object, g, fallback.g),
                    byteOr(object, b, fallback.b));
}

// The size the layout gives, when it gives both sides.
bool readSize(const CJson& options, CSize& out)
{
    float width = 0;
    float height = 0;
    if (!readFloat(options, "width", width) || !readFloat(options, "height", height)) {
        return false;
    }
    // Negative sides become 0. A size of 0 by 0 still counts as given; applyCommonOptions decides
    // whether to use it.
    out = CSize(std::max(0.0f, width), std::max(0.0f, height));
    return true;
}

CWidget* createWidget(const std::string& className)
{
    if (className == "Panel") {
        return CLayout::create();
    }
    if (className == "Button") {
        return CButton::create();
    }
    if (className == "ImageView") {
        return CImageView::create();
    }
    if (className == "Label") {
        return CTextLabel::create();
    }
    if (className == "LoadingBar") {
        return CLoadingBar::create();
    }
    if (className == "Slider") {
        return CSlider::create();
    }
    if (className == "ScrollView") {
        return CUIScrollView::create();
    }
    // An unknown or missing class name gives a plain widget, so its children are still built and
    // placed.
    return CWidget::create();
}

void applyPanelOptions(CLayout* panel, const CJson& options)
{
    // Clamped to 0 and 1, so a type of 2 also turns the colour on.
    panel->setBackgroundColorEnabled(intOr(options, "bgColorType", 0, 1, 0) == 1);
    panel->setBackgroundColor(colorOr(options, "bgColorR", "bgColorG", "bgColorB", CColor3B()));
    panel->setBackgroundOpacity(byteOr(options, "bgColorOpacity", 255));
    std::string image;
    if (readString(options, "bgImage", image) && !image.empty()) {
        panel->setBackgroundImage(image);
    }
    panel->setClippingEnabled(boolOr(options, "clipAble", false));
}

// The options that belong to one kind; pictures first, so that the size
// rule below sees them.
void applyKindOptions(CWidget* widget, const CJson& options)
{
    // Must come before the CLayout test: a scroll view is a CLayout too, and the panel branch
    // would skip its direction and bounce.
    if (auto* view = dynamic_cast<CUIScrollView*>(widget)) {
        applyPanelOptions(view, options);
        // An absent direction is 1, vertical. Out-of-range values are clamped first, so -1 means
        // none and 7 means both.
        switch (intOr(options, "direction", 0, 3, 1)) {
        case 0:
            view->setDirection(CUIScrollDirection::NONE);
            break;
        case 2:
            view->setDirection(CUIScrollDirection::HORIZONTAL);
            break;
        case 3:
            view->setDirection(CUIScrollDirection::BOTH);
            break;
        default:
            view->setDirection(CUIScrollDirection::VERTICAL);
            break;
        }
        view->setBounceEnabled(boolOr(options, "bounceEnable", false));
    } else if (auto* panel = dynamic_cast<CLayout*>(widget)) {
        applyPanelOptions(panel, options);
    } else if (auto* button = dynamic_cast<CButton*>(widget)) {
        // Absent names arrive as empty strings, so the three states are set in one call whatever
        // the layout gives.
        button->loadTextures(stringOr(options, "normal"), stringOr(options, "pressed"),
                             stringOr(options, "disabled"));
        button->setTitleText(stringOr(options, "text"));
        button->setTitleFontName(stringOr(options, "fontName", "unknown"));
        button->setTitleFontSize(std::max(0.0f, floatOr(options, "fontSize", 14)));
        button->setTitleColor(colorOr(options, "textColorR", "textColorG", "textColorB", CColor3B()));
    } else if (auto* image = dynamic_cast<CImageView*>(widget)) {
        image->loadTexture(stringOr(options, "fileName"));
    } else if (auto* label = dynamic_cast<CTextLabel*>(widget)) {
        label->setFontName(stringOr(options, "fontName", "unknown"));
        label->setFontSize(std::max(0.0f, floatOr(options, "fontSize", 20)));
        static const CTextHAlignment kHorizontal[] = {CTextHAlignment::LEFT, CTextHAlignment::CENTER,
                                                      CTextHAlignment::RIGHT};
        static const CTextVAlignment kVertical[] = {CTextVAlignment::TOP, CTextVAlignment::CENTER,
                                                    CTextVAlignment::BOTTOM};
        // The limits 0 to 2 keep the index inside the three-entry tables; a value of 5 picks the
        // last entry.
        label->setTextHorizontalAlignment(kHorizontal[intOr(options, "hAlignment", 0, 2, 0)]);
        label->setTextVerticalAlignment(kVertical[intOr(options, "vAlignment", 0, 2, 0)]);
        label->setTextAreaSize(CSize(std::max(0.0f, floatOr(options, "areaWidth", 0)),
                                     std::max(0.0f, floatOr(options, "areaHeight", 0))));
        label->setText(stringOr(options, "text"));
    } else if (auto* bar = dynamic_cast<CLoadingBar*>(widget)) {
        bar->loadTexture(stringOr(options, "texture"));
        bar->setDirection(intOr(options, "direction", 0, 1, 0) == 1 ? CLoadingBarDirection::RIGHT
                                                                    : CLoadingBarDirection::LEFT);
        bar->setPercent(intOr(options, "percent", 0, 100, 100));
    } else if (auto* slider = dynamic_cast<CSlider*>(widget)) {
        slider->loadBarTexture(stringOr(options, "barFileName"));
        slider->loadProgressBarTexture(stringOr(options, "progressBarFileName"));
        slider->loadSlidBallTextures(stringOr(options, "ballNormal"), stringOr(options, "ballPressed"),
                                     stringOr(options, "ballDisabled"));
        // An absent percent means 0 here, but 100 for the loading bar above.
        slider->setPercent(intOr(options, "percent", 0, 100, 0));
    }
}

// Has to run after applyKindOptions: a size in the layout then overrides the one a picture gave,
// and the scroll view's inner size can start from the final box.
void applyCommonOptions(CWidget* widget, const CJson& options)
{
    widget->setName(stringOr(options, "name"));
    CSize size;
    // Labels ignore width and height; their text area comes from areaWidth and areaHeight in
    // applyKindOptions.
    const bool isLabel = dynamic_cast<CTextLabel*>(widget) != nullptr;
    if (!isLabel && readSize(options, size)) {
        // A picture kind keeps following its picture unless the layout gives
        // it a real size of its own.
        if (!widget->isSizeFollowsPicture() || (size.width > 0 && size.height > 0)) {
            widget->setSize(size);
        }
    }
    if (auto* view = dynamic_cast<CUIScrollView*>(widget)) {
        // Read after setSize, so that an absent inner side equals the box: a 300 by 200 view with
        // only innerHeight 900 gets 300 by 900.
        const CSize& own = view->getSize();
        view->setInnerContainerSize(CSize(std::max(0.0f, floatOr(options, "innerWidth", own.width)),
                                          std::max(0.0f, floatOr(options, "innerHeight", own.height))));
    }
    // The default anchor depends on the kind, a panel's being (0, 0), so the widget's own value is
    // the fallback for each axis.
    const CPoint anchor = widget->getAnchorPoint();
    widget->setAnchorPoint(
        CPoint(floatOr(options, "anchorPointX", anchor.x), floatOr(options, "anchorPointY", anchor.y)));
    widget->setPosition(CPoint(floatOr(options, "x", 0), floatOr(options, "y", 0)));
    widget->setScaleX(floatOr(options, "scaleX", 1));
    widget->setScaleY(floatOr(options, "scaleY", 1));
    widget->setRotation(floatOr(options, "rotation", 0));
    widget->setOpacity(byteOr(options, "opacity", 255));
    widget->setColor(colorOr(options, "colorR", "colorG", "colorB", CColor3B()));
    widget->setVisible(boolOr(options, "visible", true));
    // As with the anchor, the widget's current setting is the default, so a kind that starts out
    // touchable stays so unless the layout says otherwise.
    widget->setTouchEnabled(boolOr(options, "touchAble", widget->isTouchEnabled()));
    widget->setPressedActionEnabled(boolOr(options, "pressedActionEnabled", false));
    widget->setCascadeOpacityEnabled(boolOr(options, "cascadeOpacityEnabled", false));
    widget->setCascadeColorEnabled(boolOr(options, "cascadeColorEnabled", false));
}

// One widget and its children; null when the nesting is too deep, so that
// the whole file is refused.
CWidget* buildWidget(const CJson& node, int depth, bool& tooDeep)
{
    // The root has depth 0, so kMaxDepth + 1 levels are accepted. This bounds the recursion, which
    // the iterative parser does not do for the widgets.
    if (depth > CLayoutReader::kMaxDepth) {
        tooDeep = true;
        return nullptr;
    }
    // A lasting empty object stands in for absent options, so the helpers can run unchanged and
    // return their defaults. It is static because `options` is a reference to it.
    static const CJson kNoOptions(rapidjson::kObjectType);
    const CJson* optionsValue = member(node, "options");
    const CJson& options = (optionsValue && optionsValue->IsObject()) ? *optionsValue : kNoOptions;

    CWidget* widget = createWidget(stringOr(node, "classname"));
    if (!widget) {
        return nullptr;
    }
    applyKindOptions(widget, options);
    applyCommonOptions(widget, options);

    if (const CJson* children = member(node, "children"); children && children->IsArray()) {
        for (const CJson& childNode : children->GetArray()) {
            if (!childNode.IsObject()) {
                continue;
            }
            const CJson* childOptions = member(childNode, "options");
            static const CJson kEmpty(rapidjson::kObjectType);
            // The order and the tag are stored with the child but are arguments of addChild, so
            // the parent reads them here.
            const CJson& co = (childOptions && childOptions->IsObject()) ? *childOptions : kEmpty;
            CWidget* child = buildWidget(childNode, depth + 1, tooDeep);
            // The flag is tested, not the null child: a child that merely could not be created is
            // left out, while too deep a nesting gives up the tree at each level on the way back.
            if (tooDeep) {
                return nullptr;
            }
            if (child) {
                widget->addChild(child, intOr(co, "zOrder", INT_MIN, INT_MAX, 0),
                                 intOr(co, "tag", INT_MIN, INT_MAX, kNodeTagInvalid));
            }
        }
    }
    // Last, so that a disabled panel disables what it holds.
    if (!boolOr(options, "enabled", true)) {
        widget->setEnabled(false);
    }
    return widget;
}

void readKeyframe(CLayoutAnimationTrack& track, const CJson& frame)
{
    int index = 0;
    // A keyframe needs a frame number. Negative ones become 0 and large ones kMaxFrame, so two
    // keyframes beyond the limit share a frame and the later one replaces the earlier.
    if (!readInt(frame, "frame", 0, CLayoutReader::kMaxFrame, index)) {
        return;
    }
    CLayoutAnimationKey key;
    key.frame = index;
    key.tween = boolOr(frame, "tween", true);

    auto add = [&track, &key](CLayoutAnimationProperty property, float a, float b, float c) {
        // Copies the frame and the tween flag shared by all properties of this keyframe, so each
        // property gets a key of its own.
        CLayoutAnimationKey k = key;
        k.values[0] = a;
        k.values[1] = b;
        k.values[2] = c;
        track.addKey(property, k);
    };
    float x = 0;
    float y = 0;
    // A position needs both coordinates; one alone adds no key, unlike the scale below.
    if (readFloat(frame, "x", x) && readFloat(frame, "y", y)) {
        add(CLayoutAnimationProperty::POSITION, x, y, 0);
    }
    float scale = 1;
    float scaleX = 1;
    float scaleY = 1;
    const bool hasScale = readFloat(frame, "scale", scale);
    const bool hasScaleX = readFloat(frame, "scaleX", scaleX);
    const bool hasScaleY = readFloat(frame, "scaleY", scaleY);
    // The common scale fills in for an absent axis: scale 2 with scaleX 3 gives (3, 2), and scaleY
    // 0.5 alone gives (1, 0.5).
    if (hasScaleX || hasScaleY || hasScale) {
        add(CLayoutAnimationProperty::SCALE, hasScaleX ? scaleX : scale, hasScaleY ? scaleY : scale, 0);
    }
    float rotation = 0;
    if (readFloat(frame, "rotation", rotation)) {
        add(CLayoutAnimationProperty::ROTATION, rotation, 0, 0);
    }
    int opacity = 0;
    if (readInt(frame, "opacity", 0, 255, opacity)) {
        add(CLayoutAnimationProperty::OPACITY, static_cast<float>(opacity), 0, 0);
    }
    bool visible = true;
    // The key is added only when the keyframe mentions visibility; otherwise an earlier key would
    // be overruled by the default.
    if (readBool(frame, "visible", visible)) {
        add(CLayoutAnimationProperty::VISIBLE, visible ? 1.0f : 0.0f, 0, 0);
    }
    // One channel is enough for a key; the others take the default colour's value.
    if (member(frame, "colorR") || member(frame, "colorG") || member(frame, "colorB")) {
        const CColor3B color = colorOr(frame, "colorR", "colorG", "colorB", CColor3B());
        add(CLayoutAnimationProperty::COLOR, color.r, color.g, color.b);
    }
}

CLayoutAnimation* readAnimation(const CJson& node)
{
    std::string name;
    // Animations are looked up by name, so one without a name could not be played.
    if (!readString(node, "name", name) || name.empty()) {
        return nullptr;
    }
    CLayoutAnimation* animation =
        CLayoutAnimation::create(name, floatOr(node, "fps", CLayoutAnimation::kDefaultFps),
                                 intOr(node, "frameCount", 0, CLayoutReader::kMaxFrame, 0));
    if (!animation) {
        return nullptr;
    }
    const CJson* tracks = member(node, "tracks");
    // An animation without tracks is still returned: it can be played for its duration and its end
    // call-back.
    if (!tracks || !tracks->IsArray()) {
        return animation;
    }
    for (const CJson& trackNode : tracks->GetArray()) {
        CLayoutAnimationTrack track;
        // An entry that is not an object fails here too, as member() finds nothing in it.
        if (!readString(trackNode, "widgetName", track.widgetName)) {
            continue;
        }
        const CJson* frames = member(trackNode, "frames");
        if (!frames || !frames->IsArray()) {
            continue;
        }
        for (const CJson& frame : frames->GetArray()) {
            if (frame.IsObject()) {
                readKeyframe(track, frame);
            }
        }
        // A track whose frames held no usable property would only cost a widget search on each
        // play.
        if (!track.isEmpty()) {
            animation->addTrack(track);
        }
    }
    return animation;
}

} // namespace

// The text is kept for comparison with the file on the next load. The document has its own copy of
// the strings and does not point into it; for layouts given as a string the text stays empty.
struct CLayoutReader::CParsed {
    std::string text;
    rapidjson::Document document;
};

CLayoutReader::CLayoutReader() = default;
// Defined below CParsed, where the type is complete and the parsed files in the map can be
// destroyed.
CLayoutReader::~CLayoutReader() = default;

CLayoutReader* CLayoutReader::getInstance()
{
    static CLayoutReader* reader = new CLayoutReader();
    return reader;
}

namespace {

// Iterative: a hostile nesting depth must not exhaust the stack.
bool parseLayout(const std::string& json, rapidjson::Document& document)
{
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    // A root that is an array or a plain value is refused, since the look-ups that follow need an
    // object.
    return !document.HasParseError() && document.IsObject();
}

} // namespace

CWidget* CLayoutReader::widgetFromJsonFile(const std::string& fileName)
{
    std::vector<uint8_t> data;
    // The file is read on each call, so a changed file is noticed; a match below saves only the
    // parsing.
    if (fileName.empty() || !CFileUtils::getInstance()->getFileData(fileName, data)) {
        return nullptr;
    }
    auto found = m_Parsed.find(fileName);
    // The sizes are compared first because this form of std::equal reads as many characters from
    // the text as `data` holds.
    if (found != m_Parsed.end() && found->second->text.size() == data.size() &&
        std::equal(data.begin(), data.end(), found->second->text.begin())) {
        return buildFromParsed(*found->second, fileName);
    }
    auto parsed = std::make_unique<CParsed>();
    parsed->text.assign(data.begin(), data.end());
    if (!parseLayout(parsed->text, parsed->document)) {
        // The file has changed into something that does not parse, so the document of its former
        // content is dropped as well.
        if (found != m_Parsed.end()) {
            m_Parsed.erase(found);
        }
        return nullptr;
    }
    // A full cache is emptied as a whole, and only for a new name, as replacing an entry does not
    // make it grow. This leaves `found` unusable, and it is not used again.
    if (m_Parsed.size() >= kParsedFilesKept && found == m_Parsed.end()) {
        m_Parsed.clear();
    }
    // Taken before the move: only the pointer moves into the map, the object stays where it is, so
    // the reference remains valid.
    CParsed& kept = *parsed;
    m_Parsed[fileName] = std::move(parsed);
    return buildFromParsed(kept, fileName);
}

CWidget* CLayoutReader::widgetFromJsonString(const std::string& json, const std::string& fileName)
{
    // Parsed afresh and not cached; the file name serves only to register the animations.
    CParsed parsed;
    if (!parseLayout(json, parsed.document)) {
        return nullptr;
    }
    return buildFromParsed(parsed, fileName);
}

CWidget* CLayoutReader::buildFromParsed(const CParsed& parsed, const std::string& fileName)
{
    const rapidjson::Document& document = parsed.document;
    const CJson* tree = member(document, "widgetTree");
    if (!tree || !tree->IsObject()) {
        return nullptr;
    }
    bool tooDeep = false;
    // Built before any member is changed, so a refused layout leaves the design size and the
    // registered animations of earlier loads in place.
    CWidget* root = buildWidget(*tree, 0, tooDeep);
    if (!root || tooDeep) {
        return nullptr;
    }
    const float width = floatOr(document, "designWidth", 640);
    const float height = floatOr(document, "designHeight", 960);
    // Each side falls back separately when it is absent, zero or negative: a width of 0 with a
    // height of 1136 gives 640 by 1136.
    m_DesignSize = CSize(width > 0 ? width : 640, height > 0 ? height : 960);

    std::vector<CLayoutAnimation*> animations;
    if (const CJson* list = member(document, "animation"); list && list->IsArray()) {
        for (const CJson& node : list->GetArray()) {
            CLayoutAnimation* animation = readAnimation(node);
            if (!animation) {
                continue;
            }
            // The first animation of a name is kept: the manager's search returns the first match,
            // so a later one could not be reached.
            const bool duplicate =
                std::any_of(animations.begin(), animations.end(), [animation](CLayoutAnimation* a) {
                    return a->getName() == animation->getName();
                });
            if (!duplicate) {
                animations.push_back(animation);
            }
        }
    }
    // Done even when the list is empty, so that the file's bound tree is the new one and
    // animations from an earlier load are forgotten.
    CLayoutAnimationManager::getInstance()->registerFile(fileName, root, animations);
    return root;
}
