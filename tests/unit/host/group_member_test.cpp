// IsGroupMember: whole words separated by spaces only, case-sensitive, and the one-way plural rule.
// NodesCollide: where a circle node's circle lies for every kind of radius.
#include <gtest/gtest.h>

#include <cmath>  // NAN
#include <string>

#include "document/node.h"  // Node, NODE_CIRCLE
#include "host/collision.h"

namespace {

struct MemberCase {
    std::string class_text;
    std::string group;
    bool member;
};

TEST(IsGroupMember, WordsAndPlurals)
{
    const std::string long_word(63, 'a');
    const MemberCase cases[] = {
        { "wall", "wall", true },
        { "big wall", "wall", true },
        { "wall big", "wall", true },
        { "walls", "walls", true },
        { "wall", "walls", true },            // the group's singular
        { "walls", "wall", false },           // the plural rule works one way only
        { "wallwall wall", "wall", true },    // a later occurrence may count
        { "xwall wallx", "wall", false },
        { "red\twall", "wall", false },       // a tab belongs to the word
        { "red\twall", "red\twall", true },
        { "Wall", "Walls", true },
        { "wall", "Walls", false },
        { "walls", "Walls", false },
        { "s", "s", true },
        { "ss", "s", false },                 // a one-character group has no singular
        { "x s", "s", true },
        { "wallS", "wallS", true },
        { "wall", "wallS", false },           // only a lower-case s is a plural
        { "", "wall", false },
        { "a b", "", false },                 // an empty group has no members
        { " a  b ", "", false },
        { long_word, std::string(70, 'a') + "s", true },   // the singular is cut to 63 characters
        { std::string(70, 'a'), std::string(70, 'a') + "s", false },
    };
    for (const MemberCase &c : cases) {
        EXPECT_EQ(IsGroupMember(c.class_text.c_str(), c.group.c_str()), c.member)
            << "class '" << c.class_text << "' group '" << c.group << "'";
    }
}

// A node of the given kind and radius with the given layout box
Node ShapedNode(NodeKind kind, float radius, Rectangle box)
{
    Node node = {};
    node.kind = kind;
    node.radius = radius;
    node.layout_box = box;
    return node;
}

TEST(NodesCollide, CircleRadiusAndCentre)
{
    struct CollideCase {
        float radius;
        Rectangle probe;
        bool collides;
    };
    // the circle node's box is 100 x 60 at (0, 0)
    const CollideCase cases[] = {
        { 10.0f, { 12.0f, 12.0f, 4.0f, 4.0f }, true },     // centre (10, 10), not the box centre
        { 10.0f, { 45.0f, 25.0f, 10.0f, 10.0f }, false },  // the box centre lies outside
        { 0.0f, { 45.0f, 98.0f, 10.0f, 10.0f }, true },    // half the width: centre (50, 50), r 50
        { -5.0f, { 45.0f, 98.0f, 10.0f, 10.0f }, true },
        { NAN, { 45.0f, 98.0f, 10.0f, 10.0f }, true },
        { NAN, { 45.0f, 101.0f, 10.0f, 10.0f }, false },
    };
    for (const CollideCase &c : cases) {
        Node circle = ShapedNode(NODE_CIRCLE, c.radius, Rectangle{ 0.0f, 0.0f, 100.0f, 60.0f });
        Node box = ShapedNode(NODE_CONTAINER, 0.0f, c.probe);
        EXPECT_EQ(NodesCollide(&circle, &box), c.collides) << "radius " << c.radius << " probe y " << c.probe.y;
        EXPECT_EQ(NodesCollide(&box, &circle), c.collides) << "radius " << c.radius << " probe y " << c.probe.y;
    }
}

}  // namespace
