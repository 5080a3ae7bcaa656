/*
 * Checks Md5Hex against known digests for byte strings of 0 to 200 bytes. Each row's text becomes
 * a byte vector, is hashed and is compared with the expected lowercase hex.
 */
#include "Tools/HomeServer/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varav::homeserver {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Md5Test, KnownDigestsAroundThePaddingBoundaries) {
  struct Case {
    std::string input;
    const char* digest;
  };
  // The 200-byte row spans three full 64-byte blocks and leaves 8 bytes for the padded one.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      // 55 bytes still fit the length into the last block; 56 need another block.
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
      {std::string(200, 'a'), "887f30b43b2867f4a9accceee7d16e6c"},
  };
  for (const Case& c : cases) {
    // Every row has a different length, so the traced size identifies the one that failed.
    SCOPED_TRACE(c.input.size());
    EXPECT_EQ(Md5Hex(Bytes(c.input)), c.digest);
  }
}

}  // namespace
}  // namespace varav::homeserver
