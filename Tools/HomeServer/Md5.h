// MD5 for the simulator's configuration digest, written here so that the simulator needs no
// crypto library and shares no code with the client that checks it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varav::homeserver {

std::array<uint8_t, 16> Md5(const uint8_t* data, size_t size);
// Lower-case hexadecimal, as the server announces its digest.
std::string Md5Hex(const std::vector<uint8_t>& data);

}  // namespace varav::homeserver
