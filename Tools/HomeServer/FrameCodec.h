// The simulator's own reading and writing of the server link's frames. It shares no code with the
// client on purpose: each side checks the other, so a mistake made twice cannot hide.
//
// A frame is a 9-byte header (kind, value type, 20-bit message id, a 32-bit field, an XOR check
// byte) and, for value types other than 0-10, a payload whose length stands in the 32-bit field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varav::homeserver {

inline constexpr size_t kHeaderSize = 9;
inline constexpr uint32_t kMaxId = 0xFFFFF;
// Far above anything the server link carries; a larger length is a broken or hostile peer.
inline constexpr uint32_t kMaxPayload = 64u * 1024u * 1024u;

enum FrameKind : uint8_t { kQuery = 0, kCommand = 1, kAnswer = 2, kFlaggedCommand = 3 };

enum ValueType : uint8_t {
  kNone = 0, kBool = 1, kChar = 2, kByte = 3, kInt16 = 4, kUInt16 = 5, kInt32 = 6, kUInt32 = 7,
  kInt64 = 8, kUInt64 = 9, kFloat = 10, kDouble = 11, kString = 12, kBytes = 13,
};

enum MessageId : uint32_t {
  kDownstreamHello = 1000001,
  kUpstreamHello = 1000002,
  kBindDownstream = 1000003,
  kConfigurationChanged = 1010003,
  kConfigurationFile = 1010006,
  kConfigurationDigest = 1010007,
  kMessage09 = 1010009,
  kConfigurationName = 1010017,
  kKeepAlive = 1010021,
  kMessage28 = 1010028,
};

struct Frame {
  uint8_t kind = 0;
  uint8_t type = 0;
  uint32_t id = 0;
  uint32_t value = 0;            // inline types only; payload types carry their length instead
  std::vector<uint8_t> payload;  // payload types only

  bool operator==(const Frame&) const = default;
};

bool IsInlineType(uint8_t type);
uint8_t CheckByte(const uint8_t* header);  // XOR of bytes 0-7

void AppendFrame(const Frame& frame, std::vector<uint8_t>* out);
std::vector<uint8_t> EncodeFrame(const Frame& frame);

// Fills kind, type, id and value from a header; *payloadLength is 0 for inline types.
// False when the check byte does not match.
bool DecodeHeader(const uint8_t* header, Frame* frame, uint32_t* payloadLength);

Frame MakeInline(uint8_t kind, uint32_t id, uint8_t type, uint32_t value);
Frame MakeString(uint8_t kind, uint32_t id, std::string_view text);  // appends the NUL byte
Frame MakeBytes(uint8_t kind, uint32_t id, std::vector<uint8_t> bytes);

// A type-12 payload as text, without its terminating NUL.
std::string StringValue(const Frame& frame);

// One line for logs: "kind=1 type=13 id=1000002 value=0 len=9".
std::string Describe(const Frame& frame);

// Reassembles frames from a byte stream cut anywhere.
class FrameReader {
 public:
  enum class Status { NeedMore, FrameReady, BadCheck, TooLong };

  // Takes bytes; call Next until it returns NeedMore before feeding again.
  void Feed(const uint8_t* data, size_t size);
  Status Next(Frame* frame);
  size_t Buffered() const { return m_bytes.size() - m_offset; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_offset = 0;
};

}  // namespace varav::homeserver
