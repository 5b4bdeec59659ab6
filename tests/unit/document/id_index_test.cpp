// Id index: insert, lookup, duplicates, growth, long ids, cluster-keeping removal, the table kept
// across clears and grown at most once per load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_fixtures.h"
#include "document/hash.h"
#include "document/id_index.h"
#include "document/node.h"

namespace {

// Home slot of an id in the first table (the tests that look at slots keep it from growing)
uint32_t Home(const std::string &id) { return Fnv1a32(id.c_str()) & (ID_INDEX_INITIAL_CAPACITY - 1); }

// Slot index that holds `node`, or -1
int SlotOf(const Node *node)
{
    for (uint32_t i = 0; i < IdIndexCapacity(); i++) {
        if (IdIndexSlots()[i].node == node) return static_cast<int>(i);
    }
    return -1;
}

// Nodes entered under ids "<prefix>0", "<prefix>1", ...; the texts live as long as the record
struct EnteredNodes {
    std::vector<std::string> ids;
    std::vector<Node> nodes;

    EnteredNodes(const char *prefix, int count) : nodes(static_cast<size_t>(count))
    {
        for (int i = 0; i < count; i++) ids.push_back(Numbered(prefix, i));
        for (int i = 0; i < count; i++) {
            nodes[i].id = ids[i].c_str();
            IdIndexInsert(&nodes[i]);
        }
    }
    // How many of the nodes a lookup of their id answers
    int FoundCount() const
    {
        int found = 0;
        for (size_t i = 0; i < ids.size(); i++) found += (IdIndexLookup(ids[i].c_str()) == &nodes[i])? 1 : 0;
        return found;
    }
};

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
    void SetUp() override { IdIndexRelease(); }
    void TearDown() override { IdIndexRelease(); }
};

TEST_F(IdIndexTest, EmptyIdIsNeverEnteredNorFound)
{
    Node node = {};
    node.id = "";
    IdIndexInsert(&node);
    IdIndexInsert(nullptr);
    EXPECT_EQ(IdIndexCount(), 0u);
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
    ASSERT_EQ(SlotOf(&y), (home + 1) % ID_INDEX_INITIAL_CAPACITY);
    ASSERT_EQ(SlotOf(&z), (home + 2) % ID_INDEX_INITIAL_CAPACITY);

    IdIndexRemove("X");
    EXPECT_EQ(IdIndexLookup("X"), nullptr);
    EXPECT_EQ(IdIndexLookup(y.id), &y);
    EXPECT_EQ(IdIndexLookup(z.id), &z);
    EXPECT_EQ(SlotOf(&y), home);
    EXPECT_EQ(SlotOf(&z), (home + 1) % ID_INDEX_INITIAL_CAPACITY);
    EXPECT_EQ(IdIndexSlots()[(home + 2) % ID_INDEX_INITIAL_CAPACITY].node, nullptr);
}

TEST_F(IdIndexTest, RemovalKeepsForeignEntriesOfTheClusterReachable)
{
    // "X" at its home, an entry from the next home slot displaced behind a collider of "X"
    std::vector<std::string> colliding = IdsWithHomeOf("X", 1);
    uint32_t next_home = (Home("X") + 1) % ID_INDEX_INITIAL_CAPACITY;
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
    std::vector<IdIndexSlot> before(IdIndexSlots(), IdIndexSlots() + IdIndexCapacity());
    IdIndexRemove("absent");
    IdIndexRemove("");
    IdIndexRemove(nullptr);
    ASSERT_EQ(IdIndexCapacity(), before.size());
    for (uint32_t i = 0; i < IdIndexCapacity(); i++) {
        EXPECT_EQ(IdIndexSlots()[i].node, before[i].node);
        EXPECT_EQ(IdIndexSlots()[i].id, before[i].id);
    }
}

TEST_F(IdIndexTest, GrowsBeforeHalfFullAndFindsEveryEntry)
{
    EnteredNodes entered("id", 3*static_cast<int>(ID_INDEX_INITIAL_CAPACITY));
    EXPECT_EQ(IdIndexCount(), entered.ids.size());
    EXPECT_LT(2*IdIndexCount(), IdIndexCapacity());
    EXPECT_EQ(entered.FoundCount(), static_cast<int>(entered.ids.size()));
    EXPECT_EQ(IdIndexLookup("missing"), nullptr);
}

// Slots that hold an entry
uint32_t OccupiedSlots()
{
    uint32_t occupied = 0;
    for (uint32_t i = 0; i < IdIndexCapacity(); i++) occupied += (IdIndexSlots()[i].node != nullptr)? 1 : 0;
    return occupied;
}

TEST_F(IdIndexTest, ClearKeepsTheGrownTableEmptyAndReleaseFreesIt)
{
    {
        EnteredNodes entered("id", static_cast<int>(ID_INDEX_INITIAL_CAPACITY));
        uint32_t capacity = IdIndexCapacity();
        const IdIndexSlot *slots = IdIndexSlots();
        uint32_t growths = IdIndexGrowthCount();
        ASSERT_GT(capacity, ID_INDEX_INITIAL_CAPACITY);
        IdIndexClear();
        EXPECT_EQ(IdIndexCapacity(), capacity);
        EXPECT_EQ(IdIndexSlots(), slots);
        EXPECT_EQ(IdIndexCount(), 0u);
        EXPECT_EQ(OccupiedSlots(), 0u);
        EXPECT_EQ(IdIndexLookup(entered.ids[0].c_str()), nullptr);

        EnteredNodes again("id", static_cast<int>(ID_INDEX_INITIAL_CAPACITY));  // fits: no new table
        EXPECT_EQ(IdIndexSlots(), slots);
        EXPECT_EQ(IdIndexGrowthCount(), growths);
        EXPECT_EQ(again.FoundCount(), static_cast<int>(again.ids.size()));
    }
    IdIndexRelease();
    EXPECT_EQ(IdIndexCapacity(), 0u);
    EXPECT_EQ(IdIndexSlots(), nullptr);
    EXPECT_EQ(IdIndexCount(), 0u);
    EXPECT_EQ(IdIndexGrowthCount(), 0u);
    Node a = {};
    a.id = "a";
    IdIndexInsert(&a);  // a fresh start at the first capacity
    EXPECT_EQ(IdIndexCapacity(), ID_INDEX_INITIAL_CAPACITY);
    EXPECT_EQ(IdIndexLookup("a"), &a);
}

TEST_F(IdIndexTest, ReserveGrowsOnceAndInsertStillGrowsPastIt)
{
    IdIndexReserve(0);
    EXPECT_EQ(IdIndexCapacity(), 0u);  // nothing to hold: no memory taken
    IdIndexReserve(10);
    EXPECT_EQ(IdIndexCapacity(), ID_INDEX_INITIAL_CAPACITY);
    IdIndexReserve(20000);
    EXPECT_EQ(IdIndexCapacity(), 65536u);  // the smallest power of two above twice the entries
    EXPECT_EQ(IdIndexGrowthCount(), 2u);
    IdIndexReserve(100);  // a smaller reserve keeps the larger table
    EXPECT_EQ(IdIndexCapacity(), 65536u);

    EnteredNodes within("r", 20000);
    EXPECT_EQ(IdIndexGrowthCount(), 2u);
    EnteredNodes beyond("s", 20000);  // past the reserve the table doubles as before
    EXPECT_EQ(IdIndexCapacity(), 131072u);
    EXPECT_EQ(IdIndexGrowthCount(), 3u);
    EXPECT_EQ(within.FoundCount(), 20000);
    EXPECT_EQ(beyond.FoundCount(), 20000);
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
    ASSERT_EQ(IdIndexLookup(long_id.c_str()), long_node);
    IdIndexRemoveSubtree(sub);
    EXPECT_EQ(IdIndexLookup("x"), root->children[0]);
    EXPECT_EQ(IdIndexLookup(long_id.c_str()), nullptr);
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

TEST(IdIndexDocument, IdAfterFiveThousandAnonymousElementsIsFound)
{
    std::string markup = "<div>";
    for (int i = 0; i < 5000; i++) markup += "<text/>";
    Node *root = LoadLayoutText(markup + "<text id='score'>42</text></div>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->child_count, 5001);
    EXPECT_EQ(IdIndexLookup("score"), root->children[5000]);
    EXPECT_EQ(IdIndexLookup("__node_5001"), root->children[4999]);
    EXPECT_EQ(IdIndexLookup("__node_5002"), nullptr);  // replaced by "score"
}

TEST(IdIndexDocument, TwentyThousandElementsWithIdsAreAllFound)
{
    constexpr int count = 20000;
    std::string markup = "<div id='root'>";
    for (int i = 0; i < count; i++) markup += "<text id='" + Numbered("e", i) + "'/>";
    Node *root = LoadLayoutText(markup + "</div>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->child_count, count);
    EXPECT_EQ(IdIndexLookup("root"), root);
    int found = 0;
    for (int i = 0; i < count; i++) found += (IdIndexLookup(Numbered("e", i).c_str()) == root->children[i])? 1 : 0;
    EXPECT_EQ(found, count);
    EXPECT_EQ(IdIndexLookup(Numbered("e", count).c_str()), nullptr);
    EXPECT_EQ(IdIndexLookup("__node_2"), nullptr);  // automatic ids replaced by the attributes
}

TEST(IdIndexDocument, LongIdIsFoundByExactlyItsFullText)
{
    for (size_t length : { 63, 64, 200, 511 }) {
        std::string id(length - 1, 'q');
        id += 'z';
        Node *root = LoadLayoutText("<div><text id='" + id + "'>long</text></div>");
        ASSERT_NE(root, nullptr);
        Node *text = root->children[0];
        EXPECT_EQ(IdIndexLookup(id.c_str()), text) << length;
        EXPECT_EQ(IdIndexLookup(id.substr(0, 63).c_str()), (length == 63)? text : nullptr) << length;
        EXPECT_EQ(IdIndexLookup((id + "z").c_str()), nullptr) << length;
        IdIndexRemove(id.c_str());
        EXPECT_EQ(IdIndexLookup(id.c_str()), nullptr) << length;
    }
}

TEST(IdIndexDocument, IdsThatShareTheirFirst63BytesAnswerEachTheirOwnNode)
{
    const std::string shorter(63, 'A');
    const std::string longer = shorter + "B";
    for (bool longer_first : { true, false }) {
        const std::string &first = longer_first? longer : shorter;
        const std::string &second = longer_first? shorter : longer;
        Node *root = LoadLayoutText("<div><text id='" + first + "'>first</text><text id='" + second + "'>second</text></div>");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(IdIndexLookup(first.c_str()), root->children[0]) << longer_first;
        EXPECT_EQ(IdIndexLookup(second.c_str()), root->children[1]) << longer_first;
    }
}

TEST_F(IdIndexTest, DuplicateAnswersTheFirstEnteredAfterGrowth)
{
    Node a = {}, b = {}, c = {};
    a.id = b.id = c.id = "dup";
    IdIndexInsert(&a);
    IdIndexInsert(&b);
    EXPECT_EQ(IdIndexLookup("dup"), &a);
    EnteredNodes fillers("f", 10000);
    IdIndexInsert(&c);
    ASSERT_GT(IdIndexCapacity(), ID_INDEX_INITIAL_CAPACITY);
    EXPECT_EQ(IdIndexLookup("dup"), &a);
    IdIndexRemoveNode(&a);  // its own entry, with two more under the same text
    EXPECT_EQ(IdIndexLookup("dup"), &b);
    IdIndexRemove("dup");
    EXPECT_EQ(IdIndexLookup("dup"), &c);
    IdIndexRemoveNode(&c);
    EXPECT_EQ(IdIndexLookup("dup"), nullptr);
    EXPECT_EQ(fillers.FoundCount(), 10000);
}

TEST_F(IdIndexTest, DuplicatesAcrossTheTableEndKeepTheirOrderThroughGrowth)
{
    // An id whose home is the last slot: its second entry wraps round to slot 0
    std::string id;
    for (int i = 0; id.empty(); i++) {
        std::string candidate = Numbered("w", i);
        if (Home(candidate) == ID_INDEX_INITIAL_CAPACITY - 1) id = candidate;
    }
    for (bool by_reserve : { false, true }) {
        IdIndexRelease();
        Node first = {}, second = {};
        first.id = second.id = id.c_str();
        IdIndexInsert(&first);
        IdIndexInsert(&second);
        ASSERT_EQ(SlotOf(&first), static_cast<int>(ID_INDEX_INITIAL_CAPACITY - 1));
        ASSERT_EQ(SlotOf(&second), 0);

        if (by_reserve) IdIndexReserve(ID_INDEX_INITIAL_CAPACITY);
        EnteredNodes fillers("f", static_cast<int>(ID_INDEX_INITIAL_CAPACITY)/2);
        ASSERT_GT(IdIndexCapacity(), ID_INDEX_INITIAL_CAPACITY) << by_reserve;
        EXPECT_EQ(IdIndexLookup(id.c_str()), &first) << by_reserve;
        IdIndexRemoveNode(&first);
        EXPECT_EQ(IdIndexLookup(id.c_str()), &second) << by_reserve;
    }
}

// The markup of a root "root" holding `count` texts with ids "<prefix>0", "<prefix>1", ...
std::string IdMarkup(const char *prefix, int count)
{
    std::string markup = "<div id='root'>";
    for (int i = 0; i < count; i++) markup += "<text id='" + Numbered(prefix, i) + "'>t</text>";
    return markup + "</div>";
}

TEST(IdIndexDocument, LoadGrowsTheTableAtMostOnceAndReloadsKeepIt)
{
    IdIndexRelease();
    TempFile large(IdMarkup("e", 20000), ".html");
    Node *root = LoadLayout(large.path.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(IdIndexCapacity(), 65536u);  // above twice the 20,001 entries, reached in one step
    EXPECT_EQ(IdIndexGrowthCount(), 1u);
    const IdIndexSlot *slots = IdIndexSlots();

    // Reloaded as the hot reload does, and once more without taking the ids out first
    IdIndexRemoveSubtree(root);
    root = LoadLayout(large.path.c_str());
    ASSERT_NE(root, nullptr);
    root = LoadLayout(large.path.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(IdIndexSlots(), slots);
    EXPECT_EQ(IdIndexGrowthCount(), 1u);
    EXPECT_EQ(IdIndexCount(), 20001u);
    EXPECT_EQ(IdIndexLookup("e19999"), root->children[19999]);

    // A larger document: one more growth, straight to its size
    root = LoadLayoutText(IdMarkup("g", 40000));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(IdIndexCapacity(), 131072u);
    EXPECT_EQ(IdIndexGrowthCount(), 2u);
    IdIndexRelease();
}

TEST(IdIndexDocument, SmallLoadAfterALargeOneHoldsOnlyItsOwnEntries)
{
    IdIndexRelease();
    ASSERT_NE(LoadLayoutText(IdMarkup("e", 20000)), nullptr);
    uint32_t capacity = IdIndexCapacity();
    for (bool removed_first : { false, true }) {
        // The small document reuses some of the large one's ids for nodes of its own
        Node *root = LoadLayoutText(IdMarkup("e", 10));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(IdIndexCapacity(), capacity) << removed_first;
        EXPECT_EQ(IdIndexCount(), 11u) << removed_first;
        EXPECT_EQ(OccupiedSlots(), 11u) << removed_first;
        EXPECT_EQ(IdIndexLookup("root"), root) << removed_first;
        for (int i = 0; i < 10; i++) EXPECT_EQ(IdIndexLookup(Numbered("e", i).c_str()), root->children[i]) << i;
        EXPECT_EQ(IdIndexLookup("e10"), nullptr) << removed_first;
        EXPECT_EQ(IdIndexLookup("e19999"), nullptr) << removed_first;
        // Next round: the large document again, its ids taken out before the small load
        root = LoadLayoutText(IdMarkup("e", 20000));
        ASSERT_NE(root, nullptr);
        IdIndexRemoveSubtree(root);
    }
    IdIndexRelease();
}

}  // namespace
