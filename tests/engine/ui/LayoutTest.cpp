#include "UITestScene.h"

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <vector>

namespace
{
// A child's box measured from its parent's top-left corner, y downwards, as layouts think of it.
struct Box
{
    float left, top, width, height;
};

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
    row.padding = {20, 0, 5, 0};
    row.spacing = 10;
    row.childForceExpandWidth = row.childForceExpandHeight = false;
    for (int i = 0; i < 3; ++i)
        Child({100, 50});
    Layout();
    ExpectBox(*children[0], {20, 5, 100, 50});
    ExpectBox(*children[1], {130, 5, 100, 50});
    ExpectBox(*children[2], {240, 5, 100, 50});

    // Centred in the middle: 320 wide content in 980 of room.
    row.childAlignment = TextAnchor::MiddleCenter;
    Layout();
    ExpectBox(*children[0], {20 + 330, 5 + 122.5f, 100, 50});

    // Controlling and expanding the widths shares the whole row.
    row.childControlWidth = true;
    row.childForceExpandWidth = true;
    Layout();
    const float width = (1000 - 20 - 20) / 3.0f;
    ExpectBox(*children[0], {20, 5 + 122.5f, width, 50});
    ExpectBox(*children[2], {20 + 2 * (width + 10), 5 + 122.5f, width, 50});
}

TEST_F(LayoutTest, AColumnSkipsInactiveAndIgnoredChildren)
{
    auto& column = MakeGroup<VerticalLayoutGroup>({400, 1000});
    column.spacing = 20;
    column.childForceExpandWidth = column.childForceExpandHeight = false;
    column.childAlignment = TextAnchor::UpperCenter;
    Child({100, 100});
    Child({200, 100}).gameObject().SetActive(false);
    Child({300, 100}).gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    Child({400, 60});
    Layout();
    ExpectBox(*children[0], {150, 0, 100, 100});
    ExpectBox(*children[3], {0, 120, 400, 60});
    EXPECT_NEAR(column.preferredSize(RectAxis::Vertical), 180.0f, 1e-3f);
}

TEST_F(LayoutTest, PreferredSizesAndFlexibleShares)
{
    auto& row = MakeGroup<HorizontalLayoutGroup>({1000, 100});
    row.childControlWidth = row.childControlHeight = true;
    row.childForceExpandWidth = row.childForceExpandHeight = false;
    LayoutElement& fixed = Child({0, 0}).gameObject().AddComponent<LayoutElement>();
    fixed.preferredWidth = 200;
    LayoutElement& grow = Child({0, 0}).gameObject().AddComponent<LayoutElement>();
    grow.preferredWidth = 100;
    grow.flexibleWidth = 1;
    Layout();
    ExpectBox(*children[0], {0, 0, 200, 0});
    ExpectBox(*children[1], {200, 0, 800, 0});
}

TEST_F(LayoutTest, AGridFillsRowsOfCells)
{
    auto& grid = MakeGroup<GridLayoutGroup>({1000, 1000});
    grid.cellSize = {200, 100};
    grid.spacing = {10, 20};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 2;
    grid.padding = {5, 0, 7, 0};
    for (int i = 0; i < 5; ++i)
        Child({10, 10});
    Layout();
    ExpectBox(*children[0], {5, 7, 200, 100});
    ExpectBox(*children[1], {215, 7, 200, 100});
    ExpectBox(*children[2], {5, 127, 200, 100});
    ExpectBox(*children[4], {5, 247, 200, 100});
    EXPECT_NEAR(grid.preferredSize(RectAxis::Vertical), 7 + 3 * 100 + 2 * 20, 1e-3f);
    EXPECT_NEAR(grid.preferredSize(RectAxis::Horizontal), 5 + 2 * 200 + 10, 1e-3f);

    // Flexible: as many columns as fit.
    grid.constraint = GridLayoutGroup::Constraint::Flexible;
    root->GetComponent<RectTransform>()->SetSizeDelta({1100, 1000});
    Layout();
    ExpectBox(*children[4], {5 + 4 * 210, 7, 200, 100});
}

TEST_F(LayoutTest, ASizeFitterWrapsTheRowOfPages)
{
    auto& row = MakeGroup<HorizontalLayoutGroup>({10, 10});
    row.padding = {30, 30, 0, 0};
    row.spacing = 40;
    row.childForceExpandWidth = false;
    ContentSizeFitter& fitter = root->AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i)
        Child({1000, 500});
    Layout();
    EXPECT_NEAR(root->GetComponent<RectTransform>()->rect().width, 30 + 4 * 1000 + 3 * 40 + 30, 1e-3f);
    ExpectBox(*children[3], {30 + 3 * 1040, 0, 1000, 500});
}

TEST_F(LayoutTest, ATextInAColumnTakesItsPreferredHeight)
{
    auto& column = MakeGroup<VerticalLayoutGroup>({300, 2000});
    column.childControlWidth = column.childControlHeight = true;
    column.childForceExpandHeight = false;
    Text& text = Child({0, 0}).gameObject().AddComponent<Text>();
    text.SetFontSize(40);
    text.SetText("A rather long line of words that has to wrap");
    Layout(); // the width is set before the wrapped height is asked for
    EXPECT_NEAR(children[0]->rect().width, 300.0f, 1e-3f);
    EXPECT_NEAR(children[0]->rect().height, text.preferredHeight(), 1e-3f);
    EXPECT_GT(text.preferredHeight(), 2.5f * 40.0f);
}
