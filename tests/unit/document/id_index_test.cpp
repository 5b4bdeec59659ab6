// Id index: insert, lookup, duplicates, a full table, cut ids, cluster-keeping removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_fixtures.h"
#include "document/hash.h"
#include "document/id_index.h"
#include "document/node.h"

namespace {

uint32_t Home(const std::string &id) { return Fnv1a32(id.c_str()) & (ID_INDEX_SIZE - 1); }

// Slot index that holds `node`, or -1
int SlotOf(const Node *node)
{
    for (int i = 0; i < ID_INDEX_SIZE; i++) {
        if (id_index[i].node == node) return i;
    }
    return -1;
}

// Ids "k0", "k1", ... that share a home slot with `id`
std::vector<std::string> IdsWithHomeOf(const std::string &id, int count)
{
    std::vector<std::string> ids;
    for (int i = 0; static_cast<int>(ids.size()) < count; i++) {
        std::string candidate = Numbered("k", i);
        if (candidate != id && Home(candidate) == Home(id)) ids.push_back(candidate);
    }
    return ids;
}

class IdIndexTest : public testing::Test {
protected:
    void SetUp() override { IdIndexClear(); }
    void TearDown() override { IdIndexClear(); }
};

TEST_F(IdIndexTest, EmptyIdIsNeverEnteredNorFound)
{
    Node node = {};
    node.id = "";
    IdIndexInsert(&node);
    IdIndexInsert(nullptr);
    EXPECT_EQ(SlotOf(&node), -1);
    EXPECT_EQ(IdIndexLookup(""), nullptr);
    EXPECT_EQ(IdIndexLookup(nullptr), nullptr);
}

TEST_F(IdIndexTest, DuplicateIdFindsFirstThenSecondAfterRemove)
{
    Node a = {}, b = {};
    a.id = "dup";
    b.id = "dup";
    IdIndexInsert(&a);
    IdIndexInsert(&b);
    EXPECT_EQ(IdIndexLookup("dup"), &a);
    IdIndexRemove("dup");
    EXPECT_EQ(IdIndexLookup("dup"), &b);
    IdIndexRemove("dup");
    EXPECT_EQ(IdIndexLookup("dup"), nullptr);
}

TEST_F(IdIndexTest, RemovingFirstOfClusterMovesTheRestUp)
{
    std::vector<std::string> colliding = IdsWithHomeOf("X", 2);
    Node x = {}, y = {}, z = {};
    x.id = "X";
    y.id = colliding[0].c_str();
    z.id = colliding[1].c_str();
    IdIndexInsert(&x);
    IdIndexInsert(&y);
    IdIndexInsert(&z);
    int home = static_cast<int>(Home("X"));
    ASSERT_EQ(SlotOf(&x), home);
    ASSERT_EQ(SlotOf(&y), (home + 1) % ID_INDEX_SIZE);
    ASSERT_EQ(SlotOf(&z), (home + 2) % ID_INDEX_SIZE);

    IdIndexRemove("X");
    EXPECT_EQ(IdIndexLookup("X"), nullptr);
    EXPECT_EQ(IdIndexLookup(y.id), &y);
    EXPECT_EQ(IdIndexLookup(z.id), &z);
    EXPECT_EQ(SlotOf(&y), home);
    EXPECT_EQ(SlotOf(&z), (home + 1) % ID_INDEX_SIZE);
    EXPECT_EQ(id_index[(home + 2) % ID_INDEX_SIZE].node, nullptr);
}

TEST_F(IdIndexTest, RemovalKeepsForeignEntriesOfTheClusterReachable)
{
    // "X" at its home, an entry from the next home slot displaced behind a collider of "X"
    std::vector<std::string> colliding = IdsWithHomeOf("X", 1);
    uint32_t next_home = (Home("X") + 1) % ID_INDEX_SIZE;
    std::string neighbour;
    for (int i = 0; neighbour.empty(); i++) {
        std::string candidate = Numbered("n", i);
        if (Home(candidate) == next_home) neighbour = candidate;
    }
    Node x = {}, y = {}, n = {};
    x.id = "X";
    y.id = colliding[0].c_str();
    n.id = neighbour.c_str();
    IdIndexInsert(&x);
    IdIndexInsert(&y);  // takes home + 1
    IdIndexInsert(&n);  // displaced to home + 2
    IdIndexRemove("X");
    EXPECT_EQ(IdIndexLookup(y.id), &y);
    EXPECT_EQ(IdIndexLookup(n.id), &n);
    EXPECT_EQ(SlotOf(&n), static_cast<int>(next_home));
}

TEST_F(IdIndexTest, RemovingMissingIdChangesNothing)
{
    Node a = {};
    a.id = "present";
    IdIndexInsert(&a);
    std::vector<IdIndexSlot> before(id_index.begin(), id_index.end());
    IdIndexRemove("absent");
    IdIndexRemove("");
    IdIndexRemove(nullptr);
    for (int i = 0; i < ID_INDEX_SIZE; i++) {
        EXPECT_EQ(id_index[i].node, before[i].node);
        EXPECT_STREQ(id_index[i].id, before[i].id);
    }
}

TEST_F(IdIndexTest, LongIdIsStoredCutAndFullIdMisses)
{
    std::string id64(64, 'q');
    Node node = {};
    node.id = id64.c_str();
    IdIndexInsert(&node);
    int slot = SlotOf(&node);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(std::string(id_index[slot].id), std::string(63, 'q'));
    EXPECT_EQ(IdIndexLookup(id64.c_str()), nullptr);
    IdIndexRemove(id64.c_str());
    EXPECT_EQ(SlotOf(&node), slot);  // stays until the next clear
    EXPECT_EQ(IdIndexLookup(std::string(63, 'q').c_str()), &node);
}

TEST_F(IdIndexTest, FullTableDropsFurtherEntries)
{
    std::vector<std::string> ids;
    for (int i = 0; i <= ID_INDEX_SIZE; i++) ids.push_back(Numbered("id", i));
    std::vector<Node> nodes(ids.size());
    for (size_t i = 0; i < ids.size(); i++) {
        nodes[i].id = ids[i].c_str();
        IdIndexInsert(&nodes[i]);
    }
    for (int i = 0; i < ID_INDEX_SIZE; i++) ASSERT_EQ(IdIndexLookup(ids[i].c_str()), &nodes[i]);
    EXPECT_EQ(IdIndexLookup(ids[ID_INDEX_SIZE].c_str()), nullptr);
    EXPECT_EQ(SlotOf(&nodes[ID_INDEX_SIZE]), -1);
    EXPECT_EQ(IdIndexLookup("missing"), nullptr);  // a full table still ends the probe
}

TEST_F(IdIndexTest, ClearEmptiesEverySlot)
{
    Node a = {};
    a.id = "a";
    IdIndexInsert(&a);
    IdIndexClear();
    for (const IdIndexSlot &slot : id_index) {
        EXPECT_EQ(slot.node, nullptr);
        for (char c : slot.id) ASSERT_EQ(c, '\0');
    }
}

TEST(IdIndexDocument, LayoutOfMoreThan4096NodesLeavesLaterOnesOutOfTheIndex)
{
    std::string markup = "<div>";
    for (int i = 0; i < ID_INDEX_SIZE + 3; i++) markup += "<text/>";
    Node *root = LoadLayoutText(markup + "</div>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->child_count, ID_INDEX_SIZE + 3);
    EXPECT_EQ(IdIndexLookup("__node_4096"), root->children[4094]);
    EXPECT_EQ(IdIndexLookup("__node_4097"), nullptr);
    EXPECT_STREQ(root->children[4095]->id, "__node_4097");  // in the tree all the same
}

TEST(IdIndexDocument, RemoveSubtreeTakesOutDescendantsAndEmptiesChildLists)
{
    Node *root = LoadLayoutText("<div id='other'/><div id='r'><div id='a'><text id='b'/></div><text id='c'/></div>");
    ASSERT_NE(root, nullptr);
    Node *a = IdIndexLookup("a");
    ASSERT_NE(a, nullptr);
    IdIndexRemoveSubtree(a);
    EXPECT_EQ(IdIndexLookup("a"), nullptr);
    EXPECT_EQ(IdIndexLookup("b"), nullptr);
    EXPECT_NE(IdIndexLookup("c"), nullptr);
    EXPECT_EQ(a->child_count, 0);
    EXPECT_EQ(a->child_capacity, 0);
    EXPECT_EQ(a->children, nullptr);
    EXPECT_EQ(root->children[0], a);  // not taken out of its parent

    IdIndexRemoveSubtree(root);
    IdIndexRemoveSubtree(nullptr);
    EXPECT_EQ(IdIndexLookup("r"), nullptr);
    EXPECT_EQ(IdIndexLookup("c"), nullptr);
    EXPECT_NE(IdIndexLookup("other"), nullptr);
}

TEST(IdIndexDocument, ReplacedIdTakesOutOnlyTheNodesOwnEntry)
{
    // The second text first enters "a" and then replaces it; the first text keeps "a"
    Node *root = LoadLayoutText("<div><text id='a'/><text id='a' id='b'/></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(IdIndexLookup("a"), root->children[0]);
    EXPECT_EQ(IdIndexLookup("b"), root->children[1]);

    // An automatic id that an earlier node took as its own: the earlier one stays found
    root = LoadLayoutText("<div><text id='__node_3'/><text id='t'/></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(IdIndexLookup("__node_3"), root->children[0]);
}

TEST(IdIndexDocument, RemovedSubtreeLeavesNodesThatShareItsIds)
{
    std::string long_id(70, 'L');
    Node *root = LoadLayoutText("<div><text id='x'/><div id='sub'><text id='x'/><text id='" + long_id + "'/></div></div>");
    ASSERT_NE(root, nullptr);
    Node *sub = IdIndexLookup("sub");
    ASSERT_NE(sub, nullptr);
    Node *long_node = sub->children[1];
    ASSERT_EQ(IdIndexLookup(std::string(63, 'L').c_str()), long_node);
    IdIndexRemoveSubtree(sub);
    EXPECT_EQ(IdIndexLookup("x"), root->children[0]);
    EXPECT_EQ(IdIndexLookup(std::string(63, 'L').c_str()), nullptr);  // its cut entry went too
    EXPECT_EQ(IdIndexLookup("sub"), nullptr);
}

TEST_F(IdIndexTest, RemoveNodeIgnoresOtherNodesWithTheSameId)
{
    Node a = {}, b = {};
    a.id = "same";
    b.id = "same";
    IdIndexInsert(&a);
    IdIndexInsert(&b);
    IdIndexRemoveNode(&b);
    EXPECT_EQ(IdIndexLookup("same"), &a);
    EXPECT_EQ(SlotOf(&b), -1);
    IdIndexRemoveNode(&b);  // no longer entered: nothing changes
    EXPECT_EQ(IdIndexLookup("same"), &a);
}

}  // namespace
