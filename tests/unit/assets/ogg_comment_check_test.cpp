// The Ogg comment header as stb_vorbis reads it before it allocates by its lengths: pages are
// built here around an identification header and a comment packet. Lengths that fit their
// packet pass, also when the packet runs over two pages or is cut by the end of the file (read
// as zeros); a vendor length, comment count or comment length past the packet fails.
#include <gtest/gtest.h>

#include <algorithm>  // copy
#include <cstdint>
#include <iterator>   // begin, end
#include <string>
#include <vector>

#include "assets/ogg_comment_check.h"  // OggCommentHeaderFits

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char FLAG_CONTINUED = 1, FLAG_FIRST = 2;

// Appends a little-endian 32-bit number
void Put32(Bytes &bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++) bytes.push_back(static_cast<unsigned char>(value >> (8*i)));
}

// An Ogg page holding `body` in segments with the given lacing values
Bytes Page(unsigned char flags, const std::vector<unsigned char> &lacing, const Bytes &body)
{
    Bytes page(27 + lacing.size() + body.size(), 0);  // granule, serial, sequence and CRC stay 0
    const unsigned char pattern[] = { 'O', 'g', 'g', 'S', 0 };
    std::copy(std::begin(pattern), std::end(pattern), page.begin());
    page[5] = flags;
    page[26] = static_cast<unsigned char>(lacing.size());
    std::copy(lacing.begin(), lacing.end(), page.begin() + 27);
    std::copy(body.begin(), body.end(), page.begin() + 27 + static_cast<long>(lacing.size()));
    return page;
}

// Lacing values of one packet of `size` bytes that ends in its page
std::vector<unsigned char> Lacing(size_t size)
{
    std::vector<unsigned char> lacing(size/255, 255);
    lacing.push_back(static_cast<unsigned char>(size % 255));
    return lacing;
}

// The comment packet: vendor length and text, the count, then each comment's length and text
Bytes CommentPacket(uint32_t vendor_length, const std::string &vendor, uint32_t count,
                    const std::vector<std::pair<uint32_t, std::string>> &comments)
{
    Bytes packet = { 3, 'v', 'o', 'r', 'b', 'i', 's' };
    Put32(packet, vendor_length);
    packet.insert(packet.end(), vendor.begin(), vendor.end());
    Put32(packet, count);
    for (const auto &[length, text] : comments) {
        Put32(packet, length);
        packet.insert(packet.end(), text.begin(), text.end());
    }
    packet.push_back(1);  // framing bit
    return packet;
}

// A file of the 30-byte identification page and the comment packet in one page
Bytes OggFile(const Bytes &comment)
{
    Bytes file = Page(FLAG_FIRST, { 30 }, Bytes(30, 0));
    Bytes page = Page(0, Lacing(comment.size()), comment);
    file.insert(file.end(), page.begin(), page.end());
    return file;
}

struct OggCase {
    std::string name;
    Bytes bytes;
    bool fits;
};

TEST(OggCommentCheckTest, LengthsMustFitTheCommentPacket)
{
    Bytes valid = CommentPacket(6, "vendor", 2, { { 5, "A=one" }, { 5, "B=two" } });
    Bytes long_comment = CommentPacket(6, "vendor", 1, { { 600, std::string(600, 'x') } });
    // The long comment's packet over two pages: 510 bytes in the first, the rest continued
    Bytes split = Page(FLAG_FIRST, { 30 }, Bytes(30, 0));
    Bytes head(long_comment.begin(), long_comment.begin() + 510), tail(long_comment.begin() + 510, long_comment.end());
    Bytes first = Page(0, { 255, 255 }, head), second = Page(FLAG_CONTINUED, Lacing(tail.size()), tail);
    split.insert(split.end(), first.begin(), first.end());
    split.insert(split.end(), second.begin(), second.end());
    // The same, but the second page does not say it continues the packet: stb_vorbis ends it
    Bytes unflagged = split;
    unflagged[unflagged.size() - second.size() + 5] = 0;
    Bytes cut = OggFile(valid);
    cut.erase(cut.end() - 12, cut.end());  // NOTE: resize here makes g++ 12 warn under the sanitizers
    Bytes no_segments = Page(FLAG_FIRST, { 30 }, Bytes(30, 0));
    Bytes empty = Page(0, {}, {});
    no_segments.insert(no_segments.end(), empty.begin(), empty.end());
    Bytes not_first = OggFile(CommentPacket(0xFFFFFFFF, "", 0, {}));
    not_first[5] = 0;

    const std::vector<OggCase> cases = {
        { "two comments", OggFile(valid), true },
        { "no comments", OggFile(CommentPacket(0, "", 0, {})), true },
        { "a comment over two pages", split, true },
        { "vendor length 0xFFFFFFFF", OggFile(CommentPacket(0xFFFFFFFF, "vendor", 0, {})), false },
        { "vendor length one past the packet", OggFile(CommentPacket(12, "vendor", 0, {})), false },
        { "comment count 0x7FFFFFFF", OggFile(CommentPacket(6, "vendor", 0x7FFFFFFF, { { 5, "A=one" } })), false },
        { "comment length 0xFFFFFFF0", OggFile(CommentPacket(6, "vendor", 1, { { 0xFFFFFFF0, "A=one" } })), false },
        { "continued page without its flag", unflagged, false },
        // stb_vorbis reads zeros past the end of the file: lengths of zeros fit
        { "packet cut by the end of the file", cut, true },
        { "a comment page without segments", no_segments, false },
        // stb_vorbis refuses these before it reads any comment
        { "first page not marked first", not_first, true },
        { "no Ogg page", Bytes(64, 'x'), true },
        { "identification page alone", Page(FLAG_FIRST, { 30 }, Bytes(30, 0)), true },
    };
    for (const OggCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OggCommentHeaderFits(c.bytes.data(), c.bytes.size()), c.fits);
    }
}

}  // namespace
