/*
 * Packs frames into bytes and cuts a received byte stream back into frames. AppendFrame and
 * DecodeHeader mirror each other over one little-endian header, so a change to either needs the
 * same change in the other. IsInlineType decides on both sides whether the 32-bit field is a value
 * or a payload length. FrameReader buffers what arrives, and its Next acts on a length only after
 * the check byte matched.
 */
#include "Tools/HomeServer/FrameCodec.h"

#include <cstdio>

namespace varav::homeserver {

// Rests on the enum's order: every type above kFloat, unknown ones included, counts as carrying a
// payload.
bool IsInlineType(uint8_t type) { return type <= kFloat; }

uint8_t CheckByte(const uint8_t* header) {
  uint8_t x = 0;
  for (size_t i = 0; i < 8; ++i) x ^= header[i];
  return x;
}

void AppendFrame(const Frame& frame, std::vector<uint8_t>* out) {
  uint8_t h[kHeaderSize];
  const uint32_t id = frame.id & kMaxId;
  // Kind 1, type 13 and id 1000002 (0xF4242) give the bytes D1 20 24 F4.
  h[0] = static_cast<uint8_t>((frame.kind & 0x0F) | ((frame.type & 0x0F) << 4));
  h[1] = static_cast<uint8_t>((frame.type >> 4) | ((id & 0x0F) << 4));
  h[2] = static_cast<uint8_t>(id >> 4);
  h[3] = static_cast<uint8_t>(id >> 12);
  const bool inlineValue = IsInlineType(frame.type);
  const uint32_t field = inlineValue ? frame.value : static_cast<uint32_t>(frame.payload.size());
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<uint8_t>(field >> (8 * i));
  // Comes last because it covers the eight bytes before it; the payload is not covered.
  h[8] = CheckByte(h);
  out->insert(out->end(), h, h + kHeaderSize);
  if (!inlineValue) out->insert(out->end(), frame.payload.begin(), frame.payload.end());
}

std::vector<uint8_t> EncodeFrame(const Frame& frame) {
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + frame.payload.size());
  AppendFrame(frame, &out);
  return out;
}

bool DecodeHeader(const uint8_t* h, Frame* frame, uint32_t* payloadLength) {
  frame->kind = h[0] & 0x0F;
  frame->type = static_cast<uint8_t>((h[0] >> 4) | ((h[1] & 0x0F) << 4));
  frame->id = ((h[1] >> 4) | (static_cast<uint32_t>(h[2]) << 4) | (static_cast<uint32_t>(h[3]) << 12)) & kMaxId;
  // The top byte is widened to unsigned first, as shifting it as an int could reach the sign bit.
  const uint32_t field = h[4] | (h[5] << 8) | (h[6] << 16) | (static_cast<uint32_t>(h[7]) << 24);
  frame->payload.clear();
  if (IsInlineType(frame->type)) {
    frame->value = field;
    *payloadLength = 0;
  } else {
    frame->value = 0;
    *payloadLength = field;
  }
  return h[8] == CheckByte(h);
}

Frame MakeInline(uint8_t kind, uint32_t id, uint8_t type, uint32_t value) {
  Frame f;
  f.kind = kind;
  f.id = id;
  f.type = type;
  f.value = value;
  return f;
}

Frame MakeString(uint8_t kind, uint32_t id, std::string_view text) {
  Frame f;
  f.kind = kind;
  f.id = id;
  f.type = kString;
  f.payload.assign(text.begin(), text.end());
  f.payload.push_back(0);
  return f;
}

Frame MakeBytes(uint8_t kind, uint32_t id, std::vector<uint8_t> bytes) {
  Frame f;
  f.kind = kind;
  f.id = id;
  f.type = kBytes;
  f.payload = std::move(bytes);
  return f;
}

// Takes off one NUL at most, the one MakeString adds; text without it comes back whole.
std::string StringValue(const Frame& frame) {
  std::string s(frame.payload.begin(), frame.payload.end());
  if (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::string Describe(const Frame& frame) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "kind=%u type=%u id=%u value=%u len=%zu", frame.kind, frame.type, frame.id,
                frame.value, kHeaderSize + (IsInlineType(frame.type) ? 0 : frame.payload.size()));
  return buf;
}

void FrameReader::Feed(const uint8_t* data, size_t size) {
  if (m_offset > 0 && m_offset == m_bytes.size()) {
    m_bytes.clear();
    m_offset = 0;
  }
  m_bytes.insert(m_bytes.end(), data, data + size);
}

// Bytes are consumed only with FrameReady. After BadCheck or TooLong the offset stays put, so
// further calls report the same again.
FrameReader::Status FrameReader::Next(Frame* frame) {
  const size_t available = m_bytes.size() - m_offset;
  if (available < kHeaderSize) return Status::NeedMore;
  const uint8_t* h = m_bytes.data() + m_offset;
  uint32_t length = 0;
  if (!DecodeHeader(h, frame, &length)) return Status::BadCheck;
  if (length > kMaxPayload) return Status::TooLong;
  if (available < kHeaderSize + length) return Status::NeedMore;
  frame->payload.assign(h + kHeaderSize, h + kHeaderSize + length);
  m_offset += kHeaderSize + length;
  // Keep the buffer from growing with a long-lived connection's history.
  if (m_offset > 65536 && m_offset * 2 > m_bytes.size()) {
    // Runs once the read part outweighs the rest: with 70000 of 100000 bytes read, 30000 move. The
    // payload was copied before, since h points into this buffer.
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_offset));
    m_offset = 0;
  }
  return Status::FrameReady;
}

}  // namespace varav::homeserver
