/*
 * Exercises the base GUI element through the fixture's environment: rectangle and clipping
 * arithmetic, size limits, alignment when the parent is resized, hit testing, automatic tab
 * orders, tree search and ownership, and attribute round trips. Every element comes from add(),
 * which parents it to the root unless a parent is given. The tree therefore owns every element,
 * and an element goes away with its parent or on remove(). The shared events vector only receives
 * what the RecordingElements log.
 */
#include "tests/engine/gui/GuiTestSupport.h"

#include "engine/io/CAttributes.h"

namespace test::gui {
namespace {

class ElementTest : public GuiTest {
protected:
    // The returned pointer is not owned by the caller; it stays valid only while the element has a
    // parent or another reference.
    RecordingElement* add(const char* name, core::rect<int> r, IGUIElement* parent = nullptr)
    {
        auto* e = new RecordingElement(env, parent ? parent : env, name, r, &events);
        e->drop();  // the parent keeps it
        return e;
    }
    std::vector<std::string> events;
};

TEST_F(ElementTest, ClippingRectangleHoldsItsEdgePointsAndTheChildIsClippedByItsParent)
{
    IGUIElement* parent = add("p", {10, 10, 50, 40});
    IGUIElement* child = add("c", {30, 20, 80, 60}, parent);
    // The relative rectangle is shifted by the parent's upper-left corner: (30,20,80,60) plus
    // (10,10) gives (40,30,90,70).
    EXPECT_EQ(child->getAbsoluteRect(), core::rect<int>(40, 30, 90, 70));
    // Clipping is the absolute rectangle cut by the parent's (10,10,50,40), so only (40,30,50,40)
    // remains.
    EXPECT_EQ(child->getAbsoluteClippingRect(), core::rect<int>(40, 30, 50, 40));
    // The table shows both corners (40,30) and (50,40) counting as inside, so the lower-right edge
    // is inclusive, while one pixel past any edge is outside.
    const struct {
        core::position2d<int> p;
        bool inside;
    } cases[] = {{{40, 30}, true},  {{50, 40}, true},  {{50, 35}, true},
                 {{51, 35}, false}, {{45, 41}, false}, {{39, 30}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
        EXPECT_EQ(child->isPointInside(c.p), c.inside);
    }

    child->setIgnoreAllClipping(true);
    // The position is recomputed before the clipping rectangle is read; with clipping ignored it
    // equals the full absolute rectangle.
    child->updateAbsolutePosition();
    EXPECT_EQ(child->getAbsoluteClippingRect(), child->getAbsoluteRect());
}

TEST_F(ElementTest, SizeLimitsApplyMinimumFirstAndMaximumLast)
{
    // In "the maximum applies last" width 20 passes the minimum 10 and is cut to 5; in "the
    // maximum tests the desired width" width 4 is raised to 10, and since 4 is not above 5 the
    // maximum leaves 10; a maximum of 0 sets no limit.
    const struct {
        const char* why;
        core::dimension2d<int> min, max;
        core::rect<int> desired;
        int width;
    } cases[] = {
        {"narrower than the minimum", {10, 10}, {0, 0}, {0, 0, 4, 20}, 10},
        {"the maximum applies last", {10, 1}, {5, 0}, {0, 0, 20, 20}, 5},
        {"the maximum tests the desired width", {10, 1}, {5, 0}, {0, 0, 4, 20}, 10},
        {"right < left counts as narrower", {10, 1}, {0, 0}, {30, 0, 20, 20}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        IGUIElement* e = add("e", {0, 0, 1, 1});
        e->setMinSize(c.min.Width, c.min.Height);
        e->setMaxSize(c.max.Width, c.max.Height);
        e->setRelativePosition(c.desired);
        EXPECT_EQ(e->getRelativeRect().getWidth(), c.width);
        // The requested rectangle is kept as given even when the actual one was clamped.
        EXPECT_EQ(e->getDesiredRect(), c.desired);
        // Each case removes its element so the next case starts from a fresh one.
        e->remove();
    }
}

TEST_F(ElementTest, AlignmentFollowsTheParentsResize)
{
    IGUIElement* parent = add("p", {0, 0, 100, 100});
    IGUIElement* centre = add("c", {10, 10, 20, 20}, parent);
    centre->setAlignment(EGUIA_CENTER, EGUIA_CENTER, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    IGUIElement* scaled = add("s", {25, 50, 50, 100}, parent);
    scaled->setAlignment(EGUIA_SCALE, EGUIA_SCALE, EGUIA_SCALE, EGUIA_SCALE);

    parent->setRelativePosition({0, 0, 105, 105});  // grew by 5
    // The parent grew by 5. Centred edges move by half of that, 5 / 2 = 2, so x 10..20 becomes
    // 12..22; the top stays put and the bottom follows the lower edge, 20 + 5 = 25.
    EXPECT_EQ(centre->getRelativeRect(), core::rect<int>(12, 10, 22, 25));
    // Scaled edges are multiplied by 105 / 100 and truncated: 25 to 26, 50 to 52, 50 to 52, 100 to
    // 105.
    EXPECT_EQ(scaled->getRelativeRect(), core::rect<int>(26, 52, 52, 105));

    parent->setRelativePosition({0, 0, 100, 100});  // and shrank by 5
    // Shrinking back yields exactly the original rectangles, so the rounding from the growth step
    // is not carried over.
    EXPECT_EQ(centre->getRelativeRect(), core::rect<int>(10, 10, 20, 20));
    EXPECT_EQ(scaled->getRelativeRect(), core::rect<int>(25, 50, 50, 100));
}

TEST_F(ElementTest, HitTestFindsTheFrontMostVisibleElement)
{
    IGUIElement* a = add("a", {0, 0, 100, 100});
    IGUIElement* b = add("b", {50, 50, 150, 150});
    IGUIElement* inner = add("inner", {10, 10, 20, 20}, a);
    // b was added after a, so it lies in front where the two overlap.
    EXPECT_EQ(env->getElementFromPoint({60, 60}), b);
    EXPECT_EQ(env->getElementFromPoint({15, 15}), inner);
    // A point on no child still hits the root, while the next point, left of the root, hits
    // nothing.
    EXPECT_EQ(env->getElementFromPoint({500, 500}), env);
    EXPECT_EQ(env->getElementFromPoint({-1, 5}), nullptr);
    a->setVisible(false);
    EXPECT_EQ(env->getElementFromPoint({15, 15}), env);  // an invisible parent hides its children
    // bringToFront succeeds on a hidden child of the root, and once a is shown again it covers b
    // at (60,60).
    EXPECT_TRUE(env->bringToFront(a));
    a->setVisible(true);
    EXPECT_EQ(env->getElementFromPoint({60, 60}), a);
    // inner is not a direct child of the root, so the root cannot bring it forward.
    EXPECT_FALSE(env->bringToFront(inner));
}

TEST_F(ElementTest, AutomaticTabOrdersCountUpWithinTheGroup)
{
    std::vector<IGUIElement*> stops;
    for (int i = 0; i < 3; ++i) {
        IGUIElement* e = add("t", {0, 0, 10, 10});
        e->setTabStop(true);
        // An order of -1 asks for the next automatic number in the group, giving 1, 2 and 3 in
        // creation order.
        e->setTabOrder(-1);
        stops.push_back(e);
    }
    EXPECT_EQ(stops[0]->getTabOrder(), 1);
    EXPECT_EQ(stops[1]->getTabOrder(), 2);
    EXPECT_EQ(stops[2]->getTabOrder(), 3);

    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    stops[1]->setTabOrder(0);
    // Starting from -1, the lowest order above it is the 0 just given to stops[1], so that element
    // is the closest match.
    EXPECT_TRUE(env->getNextElement(-1, false, false, first, closest));
    EXPECT_EQ(closest, stops[1]);
}

TEST_F(ElementTest, TreeOwnershipAndSearch)
{
    IGUIElement* a = add("a", {0, 0, 10, 10});
    IGUIElement* b = add("b", {0, 0, 10, 10}, a);
    b->setID(7);
    EXPECT_EQ(a->getElementFromId(7), b);
    // Without the recursive flag the root searches only its own children, and b is a grandchild.
    EXPECT_EQ(env->getElementFromId(7), nullptr);
    EXPECT_EQ(env->getElementFromId(7, true), b);
    EXPECT_EQ(env->getElementById(7), b);
    EXPECT_EQ(env->getElementByName("b"), b);
    EXPECT_EQ(env->getElementByName(""), env);

    // The extra reference keeps b alive when removing a releases the tree's reference to it;
    // afterwards this reference is the only one.
    b->grab();
    a->remove();  // a goes; b survives on our reference, without a parent
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getReferenceCount(), 1);
    // Releasing the last reference destroys b.
    b->drop();
}

TEST_F(ElementTest, AttributesRoundTripAndMissingOnesReadAsDefaults)
{
    IGUIElement* e = add("named", {1, 2, 30, 40});
    e->setText(L"caption");
    e->setID(5);
    e->setMinSize(3, 4);
    e->setAlignment(EGUIA_LOWERRIGHT, EGUIA_CENTER, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    e->setTabStop(true);
    e->setTabOrder(9);
    boost::intrusive_ptr<io::IAttributes> attributes(fileSystem->createEmptyAttributes(nullptr), false);
    e->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getAttributeCount(), 17);

    IGUIElement* copy = add("other", {0, 0, 1, 1});
    // Deserializing replaces the name "other" as well as the geometry, text, ID and tab settings.
    copy->deserializeAttributes(attributes.get());
    EXPECT_STREQ(copy->getName(), "named");
    EXPECT_STREQ(copy->getText(), L"caption");
    EXPECT_EQ(copy->getID(), 5);
    EXPECT_EQ(copy->getRelativeRect(), core::rect<int>(1, 2, 30, 40));
    EXPECT_TRUE(copy->isTabStop());
    EXPECT_EQ(copy->getTabOrder(), 9);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_STREQ(copy->getTypeName(), "element");

    attributes->clear();
    // With every attribute removed, deserializing falls back to defaults rather than keeping
    // copy's previous values, as the visibility shows.
    copy->deserializeAttributes(attributes.get());
    EXPECT_FALSE(copy->isVisible());                                  // "Visible" missing reads as false
    EXPECT_EQ(copy->getRelativeRect(), core::rect<int>(0, 0, 1, 1));  // an empty rectangle, raised to the minimum
    copy->serializeAttributes(attributes.get());                      // missing alignments read as upper-left
    // Each of the four alignment sides is checked by its enum name after the new serialization.
    for (const char* side : {"LeftAlign", "RightAlign", "TopAlign", "BottomAlign"})
        EXPECT_STREQ(attributes->getEnum(side), "upperLeft") << side;
}

}  // namespace
}  // namespace test::gui
