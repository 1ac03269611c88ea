#include "gui_controls/lists/tree_control.h"

#include "gui_controls/lists/tree_fixture.h"
#include "io/xml_item.h"

namespace {

/// A folder whose four sub-folders are made when first read, down to the third level.
class LazyFolder : public RTreeItemBase<LazyFolder> {
public:
    static constexpr bool kLoadsLazily = true;

    /// Closed, with nothing read.
    LazyFolder(std::string name, int32_t& loads) : RTreeItemBase(false), Name(std::move(name)), Loads(loads) {
        Open = false;
    }

    bool MayHaveChildren() const { return GetDepth() < 3; }
    void LoadChildren() {
        ++Loads;
        if (!MayHaveChildren()) return;
        for (char letter : {'a', 'b', 'c', 'd'}) AppendChild(std::make_unique<LazyFolder>(Name + letter, Loads));
    }
    RString GetItemText() const { return RString::FromUtf8(Name); }
    RShared<RContentData> GetItemContent() const { return RContentData::CreateFromText(GetItemText()); }

private:
    std::string Name;
    int32_t& Loads;
};

using LazyTree = RTreeControlT<LazyFolder>;

class TreeLazy : public RTreeTest {
protected:
    LazyTree& MakeLazyTree() {
        auto& tree = Place<LazyTree>(RRect{10, 10, 149, 131}, "Lazy");
        auto root = std::make_unique<LazyFolder>("r", Loads);
        root->Open = true;
        tree.SetRoot(std::move(root));
        Show();
        return tree;
    }

    static LazyFolder* Child(LazyFolder& folder, int32_t index) {
        folder.EnsureLoaded();
        return folder.GetChildren()[index];
    }

    int32_t Loads = 0;
};

TEST_F(TreeLazy, ChildrenAreReadWhenShownAndDeletedWhenClosed) {
    LazyTree& tree = MakeLazyTree();
    LazyFolder& root = *tree.GetRoot();
    EXPECT_EQ(Rows(tree), "r ra rb rc rd");
    EXPECT_EQ(Loads, 1);
    LazyFolder& ra = *Child(root, 0);
    EXPECT_FALSE(ra.IsEmpty());  // Known without reading.
    tree.ToggleOpen(ra);
    EXPECT_EQ(Rows(tree), "r ra raa rab rac rad rb rc rd");
    EXPECT_EQ(tree.GetItemRow(Child(ra, 3)), 5);

    int32_t& selections = Count(tree.OnSelectionChange);
    int32_t& checks = Count(tree.OnItemCheckChange);
    int32_t& opens = Count(tree.OnItemOpenChange);
    LazyFolder& rab = *Child(ra, 1);
    tree.ToggleOpen(rab);
    tree.SetCurrentItem(Child(rab, 2), false);
    tree.ToggleCheck(*Child(rab, 1));
    tree.SetFirstVisible(Child(rab, 0));
    ASSERT_EQ(TextOf(tree.GetFirstVisible()), "raba");

    // Closing deletes the branch that holds the current and the top row, and its queued events.
    tree.ToggleOpen(ra);
    EXPECT_EQ(tree.GetCurrentItem(), &ra);
    EXPECT_EQ(tree.GetFirstVisible(), &root);  // ra became the top row; the view then filled upwards.
    EXPECT_FALSE(ra.AreChildrenLoaded());
    EXPECT_EQ(Rows(tree), "r ra rb rc rd");
    System.Capture(*Window);
    System.ProcessMessages();
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(opens, 1);  // Of ra; that of rab went with it.
}

TEST_F(TreeLazy, RemovingAndResettingItemsForgetsWhatGoes) {
    LazyTree& tree = MakeLazyTree();
    LazyFolder& root = *tree.GetRoot();
    LazyFolder& rc = *Child(root, 2);
    tree.ToggleOpen(rc);
    tree.SetCurrentItem(Child(rc, 3), false);
    tree.SetFirstVisible(Child(rc, 0));
    int32_t& checks = Count(tree.OnItemCheckChange);
    tree.ToggleCheck(*Child(rc, 3));
    tree.RemoveItem(rc, true);
    EXPECT_EQ(TextOf(tree.GetCurrentItem()), "rb");
    EXPECT_EQ(Rows(tree), "r ra rb rd");
    System.ProcessMessages();
    EXPECT_EQ(checks, 0);

    // A saved state opens the folders again, reading them, and finds the current one.
    LazyFolder& rb = *Child(root, 1);
    tree.ToggleOpen(rb);
    tree.SetCurrentItem(Child(rb, 1), false);
    RXmlItem state("Lazy"_s);
    tree.SaveState(state);
    tree.ResetItemStates(root);
    EXPECT_EQ(tree.GetCurrentItem(), &root);
    tree.LoadState(state);
    EXPECT_EQ(TextOf(tree.GetCurrentItem()), "rbb");
    EXPECT_EQ(Rows(tree), "r ra rb rba rbb rbc rbd rc rd");  // Read again: rc is back.

    tree.RemoveItem(root, false);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetCurrentItem(), nullptr);
    tree.RemoveAllItems();  // Lazy items make no empty root.
    EXPECT_EQ(tree.GetRoot(), nullptr);
}

}  // namespace
