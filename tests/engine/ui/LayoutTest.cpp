/*
 * Checks where layout groups put their children and when a canvas lays itself out again. The first
 * fixture makes a group without a canvas, so a test adds children and calls Layout itself. The
 * second puts a row under a canvas, leaves the layout to the frames and watches the canvas's dirty
 * flag. Both read results through BoxOf, and both find children by the order they were made in,
 * not by their place among siblings.
 */
#include "UITestScene.h"

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <functional>
#include <vector>

namespace
{
// A child's box measured from its parent's top-left corner, y downwards, as layouts think of it.
struct Box
{
    float left, top, width, height;
};

// The local position is the child's pivot in its parent's space and rect() lies around that pivot,
// so their sum gives an edge. In a 1000 x 300 parent centred on its pivot, a 100 x 50 child at
// (-430, 120) has left -430 - 50 + 500 = 20 and top 150 - (120 + 25) = 5. Scale and rotation are
// left out, and the child must have a parent rectangle.
Box BoxOf(const RectTransform& _Child)
{
    const Rect parent = _Child.parentRect()->rect();
    const Rect r = _Child.rect();
    const Vector3 p = _Child.transform().localPosition();
    return {p.x + r.xMin() - parent.xMin(), parent.yMax() - (p.y + r.yMax()), r.width, r.height};
}

void ExpectBox(const RectTransform& _Child, Box _Expected)
{
    const Box b = BoxOf(_Child);
    EXPECT_NEAR(b.left, _Expected.left, 1e-3f);
    EXPECT_NEAR(b.top, _Expected.top, 1e-3f);
    EXPECT_NEAR(b.width, _Expected.width, 1e-3f);
    EXPECT_NEAR(b.height, _Expected.height, 1e-3f);
}

class LayoutTest : public UITestScene
{
protected:
    template <class Group>
    Group& MakeGroup(Vector2 _Size)
    {
        root = &CreateUIObject(world(), "Group");
        root->GetComponent<RectTransform>()->SetSizeDelta(_Size);
        return root->AddComponent<Group>();
    }
    // Needs root, so MakeGroup comes first. The list keeps a child at the index it was made with,
    // even once it is hidden, moved or taken away.
    RectTransform& Child(Vector2 _Size)
    {
        GameObject& go = CreateUIObject(world(), "Child", &root->transform());
        RectTransform& rt = *go.GetComponent<RectTransform>();
        rt.SetSizeDelta(_Size);
        children.push_back(&rt);
        return rt;
    }
    void Layout() { LayoutRebuilder::Rebuild(*root->GetComponent<RectTransform>()); }

    GameObject* root = nullptr;
    std::vector<RectTransform*> children;
};
} // namespace

TEST_F(LayoutTest, ARowPlacesChildrenSideBySide)
{
    auto& row = MakeGroup<HorizontalLayoutGroup>({1000, 300});
    // The order is left, right, top, bottom: 20 on the left and 5 at the top.
    row.SetPadding({20, 0, 5, 0});
    row.SetSpacing(10);
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    for (int i = 0; i < 3; ++i)
        Child({100, 50});
    Layout();
    ExpectBox(*children[0], {20, 5, 100, 50});
    ExpectBox(*children[1], {130, 5, 100, 50});
    ExpectBox(*children[2], {240, 5, 100, 50});

    // Centred in the middle: 320 wide content in 980 of room.
    row.SetChildAlignment(TextAnchor::MiddleCenter);
    Layout();
    // The room left over is halved: (980 - 320) / 2 = 330 across and (295 - 50) / 2 = 122.5 down.
    ExpectBox(*children[0], {20 + 330, 5 + 122.5f, 100, 50});

    // Controlling and expanding the widths shares the whole row.
    row.SetChildControlWidth(true);
    row.SetChildForceExpandWidth(true);
    Layout();
    // The left padding and two gaps of 10 leave 960, so each child is 320 wide. Heights are not
    // controlled and stay 50.
    const float width = (1000 - 20 - 20) / 3.0f;
    ExpectBox(*children[0], {20, 5 + 122.5f, width, 50});
    ExpectBox(*children[2], {20 + 2 * (width + 10), 5 + 122.5f, width, 50});
}

TEST_F(LayoutTest, AColumnSkipsInactiveAndIgnoredChildren)
{
    auto& column = MakeGroup<VerticalLayoutGroup>({400, 1000});
    column.SetSpacing(20);
    column.SetChildForceExpandWidth(false);
    column.SetChildForceExpandHeight(false);
    column.SetChildAlignment(TextAnchor::UpperCenter);
    Child({100, 100});
    Child({200, 100}).gameObject().SetActive(false);
    Child({300, 100}).gameObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
    Child({400, 60});
    Layout();
    // Centred in 400: (400 - 100) / 2 = 150. The two skipped children take neither room nor
    // spacing, so the fourth starts at 100 + 20 = 120.
    ExpectBox(*children[0], {150, 0, 100, 100});
    ExpectBox(*children[3], {0, 120, 400, 60});
    EXPECT_NEAR(column.preferredSize(RectAxis::Vertical), 180.0f, 1e-3f);
}

TEST_F(LayoutTest, PreferredSizesAndFlexibleShares)
{
    auto& row = MakeGroup<HorizontalLayoutGroup>({1000, 100});
    row.SetChildControlWidth(true);
    row.SetChildControlHeight(true);
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    LayoutElement& fixed = Child({0, 0}).gameObject().AddComponent<LayoutElement>();
    fixed.SetPreferredWidth(200);
    LayoutElement& grow = Child({0, 0}).gameObject().AddComponent<LayoutElement>();
    grow.SetPreferredWidth(100);
    grow.SetFlexibleWidth(1);
    Layout();
    ExpectBox(*children[0], {0, 0, 200, 0});
    // The preferred widths take 300 of the 1000; the 700 left go to the one child with a flexible
    // width, 100 + 700 = 800. With no preferred height, the controlled heights become 0.
    ExpectBox(*children[1], {200, 0, 800, 0});
}

TEST_F(LayoutTest, AGridFillsRowsOfCells)
{
    auto& grid = MakeGroup<GridLayoutGroup>({1000, 1000});
    grid.SetCellSize({200, 100});
    grid.SetSpacing({10, 20});
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(2);
    grid.SetPadding({5, 0, 7, 0});
    for (int i = 0; i < 5; ++i)
        Child({10, 10});
    Layout();
    // Columns step by 200 + 10 and rows by 100 + 20; the cell size replaces the children's own 10
    // x 10. Five children in two columns make three rows.
    ExpectBox(*children[0], {5, 7, 200, 100});
    ExpectBox(*children[1], {215, 7, 200, 100});
    ExpectBox(*children[2], {5, 127, 200, 100});
    ExpectBox(*children[4], {5, 247, 200, 100});
    EXPECT_NEAR(grid.preferredSize(RectAxis::Vertical), 7 + 3 * 100 + 2 * 20, 1e-3f);
    EXPECT_NEAR(grid.preferredSize(RectAxis::Horizontal), 5 + 2 * 200 + 10, 1e-3f);

    // Flexible: as many columns as fit.
    grid.SetConstraint(GridLayoutGroup::Constraint::Flexible);
    // Widened so that five columns fit: they need 1040 of the 1095 beside the padding. At 1000
    // wide the fifth child would have gone to a second row.
    root->GetComponent<RectTransform>()->SetSizeDelta({1100, 1000});
    Layout();
    ExpectBox(*children[4], {5 + 4 * 210, 7, 200, 100});
}

TEST_F(LayoutTest, ASizeFitterWrapsTheRowOfPages)
{
    auto& row = MakeGroup<HorizontalLayoutGroup>({10, 10});
    row.SetPadding({30, 30, 0, 0});
    row.SetSpacing(40);
    row.SetChildForceExpandWidth(false);
    ContentSizeFitter& fitter = root->AddComponent<ContentSizeFitter>();
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 4; ++i)
        Child({1000, 500});
    Layout();
    EXPECT_NEAR(root->GetComponent<RectTransform>()->rect().width, 30 + 4 * 1000 + 3 * 40 + 30, 1e-3f);
    ExpectBox(*children[3], {30 + 3 * 1040, 0, 1000, 500});
}

TEST_F(LayoutTest, ATextInAColumnTakesItsPreferredHeight)
{
    auto& column = MakeGroup<VerticalLayoutGroup>({300, 2000});
    column.SetChildControlWidth(true);
    column.SetChildControlHeight(true);
    column.SetChildForceExpandHeight(false);
    Text& text = Child({0, 0}).gameObject().AddComponent<Text>();
    text.SetFontSize(40);
    text.SetText("A rather long line of words that has to wrap");
    Layout(); // the width is set before the wrapped height is asked for
    EXPECT_NEAR(children[0]->rect().width, 300.0f, 1e-3f);
    EXPECT_NEAR(children[0]->rect().height, text.preferredHeight(), 1e-3f);
    // Above 100, more than one line of this size takes, which shows that the text did wrap.
    EXPECT_GT(text.preferredHeight(), 2.5f * 40.0f);
}

namespace
{
// A row of three 100 x 50 children under a canvas, laid out by the frames themselves.
class LayoutDirtyTest : public LayoutTest
{
protected:
    // Sets root by hand in place of MakeGroup, as the row has to stand under the canvas for the
    // frames to lay it out. Settling last means a test starts with the canvas not dirty.
    void SetUp() override
    {
        canvas = &MakeCanvas();
        root = &MakeRect("Row", canvas->transform(), {0, 0}, {1000, 300});
        row = &root->AddComponent<HorizontalLayoutGroup>();
        row->SetSpacing(10);
        row->SetChildForceExpandWidth(false);
        row->SetChildForceExpandHeight(false);
        for (int i = 0; i < 3; ++i)
            Child({100, 50});
        Settle();
    }

    // Two frames: one lays out, one finds nothing moved.
    void Settle() { driver.Step(2); }

    float LeftOf(int _Child) const { return BoxOf(*children[static_cast<size_t>(_Child)]).left; }

    Canvas* canvas = nullptr;
    HorizontalLayoutGroup* row = nullptr;
};

// Declared ahead because LayoutChange names it in a function type, while the class itself needs
// LayoutChange as its parameter.
class LayoutChangeTest;

struct LayoutChange
{
    const char* name;
    std::function<void(LayoutChangeTest&)> change;
    float secondLeft; // where the second child of the row stands after the next frame
};

// googletest finds this by argument type, so it stays in the namespace of LayoutChange; failures
// then show the name and not the struct's bytes.
inline void PrintTo(const LayoutChange& _Change, std::ostream* _Out) { *_Out << _Change.name; }

// Opens the protected members to the change functions, which are lambdas outside the class.
class LayoutChangeTest : public LayoutDirtyTest, public ::testing::WithParamInterface<LayoutChange>
{
public:
    using LayoutDirtyTest::Child;
    using LayoutDirtyTest::children;
    using LayoutDirtyTest::row;
};
} // namespace

TEST_F(LayoutDirtyTest, AnUnchangedCanvasIsNotLaidOutAgain)
{
    EXPECT_FALSE(canvas->layoutDirty());
    EXPECT_NEAR(LeftOf(1), 110.0f, 1e-3f);
    // A hand-written position is nothing the layout hears of: the next frames leave it.
    Transform& second = children[1]->transform();
    second.SetLocalPosition(second.localPosition() + Vector3{7, 0, 0});
    driver.Step(3);
    EXPECT_FALSE(canvas->layoutDirty());
    EXPECT_NEAR(LeftOf(1), 117.0f, 1e-3f);
}

TEST_P(LayoutChangeTest, AChangedInputLaysTheCanvasOutAgainAtTheNextFrame)
{
    const LayoutChange& c = GetParam();
    c.change(*this);
    EXPECT_TRUE(canvas->layoutDirty());
    driver.Step();
    EXPECT_NEAR(LeftOf(1), c.secondLeft, 1e-3f);
    Settle();
    EXPECT_FALSE(canvas->layoutDirty()) << "the layout rests once it has settled";
}

// Each case starts from a fresh row with the second child at 100 + 10 = 110. Spacing gives 100 +
// 30, padding 15 + 100 + 10, a wider first child 200 + 10. Where the first child stops counting,
// or the second moves ahead of it, the second lands at 0.
INSTANTIATE_TEST_SUITE_P(
    Inputs, LayoutChangeTest,
    ::testing::Values(
        LayoutChange{"GroupSpacing", [](LayoutChangeTest& _T) { _T.row->SetSpacing(30); }, 130.0f},
        LayoutChange{"GroupPadding", [](LayoutChangeTest& _T) { _T.row->SetPadding({.left = 15}); }, 125.0f},
        LayoutChange{"ChildSize", [](LayoutChangeTest& _T) { _T.children[0]->SetSizeDelta({200, 50}); }, 210.0f},
        LayoutChange{"ChildHidden",
                     [](LayoutChangeTest& _T) { _T.children[0]->gameObject().SetActive(false); }, 0.0f},
        LayoutChange{"ChildIgnored",
                     [](LayoutChangeTest& _T) {
                         _T.children[0]->gameObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
                     },
                     0.0f},
        LayoutChange{"ChildAddedFirst",
                     [](LayoutChangeTest& _T) {
                         // Goes last in children but first in the row, so children[1] is still the
                         // same child, now at 40 + 10 + 100 + 10 = 160.
                         _T.Child({40, 50}).transform().SetAsFirstSibling();
                     },
                     160.0f},
        LayoutChange{"ChildMovedFirst",
                     [](LayoutChangeTest& _T) { _T.children[1]->transform().SetAsFirstSibling(); }, 0.0f},
        LayoutChange{"ChildTakenAway",
                     [](LayoutChangeTest& _T) { _T.children[0]->transform().SetParent(nullptr, false); }, 0.0f}),
    [](const ::testing::TestParamInfo<LayoutChange>& _Info) { return std::string(_Info.param.name); });
