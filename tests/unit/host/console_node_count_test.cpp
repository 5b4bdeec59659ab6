// CountNodes: the profiler's node count covers the whole subtree, hidden nodes included.
#include <gtest/gtest.h>

#include <array>

#include "document/node.h"
#include "host/profiler.h"

namespace {

TEST(CountNodes, CountsEveryNodeOfTheSubtree)
{
    EXPECT_EQ(CountNodes(nullptr), 0);

    // root -> (a -> (c, d hidden -> e), b)
    std::array<Node, 7> nodes = {};
    Node &root = nodes[0], &a = nodes[1], &b = nodes[2], &c = nodes[3], &d = nodes[4], &e = nodes[5];
    Node &stray = nodes[6];
    for (Node &node : nodes) node.visible = 1;
    d.visible = 0;
    std::array<Node *, 2> root_children = { &a, &b };
    std::array<Node *, 3> a_children = { &c, &d, &stray };  // room beyond child_count is not walked
    std::array<Node *, 1> d_children = { &e };
    root.children = root_children.data(); root.child_count = 2; root.child_capacity = 2;
    a.children = a_children.data(); a.child_count = 2; a.child_capacity = 3;
    d.children = d_children.data(); d.child_count = 1; d.child_capacity = 1;

    EXPECT_EQ(CountNodes(&e), 1);
    EXPECT_EQ(CountNodes(&d), 2);
    EXPECT_EQ(CountNodes(&root), 6);
}

}  // namespace
