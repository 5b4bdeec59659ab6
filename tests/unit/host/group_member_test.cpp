// IsGroupMember: whole words separated by spaces only, case-sensitive, and the one-way plural rule.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
