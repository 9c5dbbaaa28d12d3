#pragma once

// The one zlib function rom/ uses, the CRC-32 of BPS patches, for the web
// build: Debian's emscripten carries no zlib. Same name and meaning as
// zlib's (web/compat/crc32.cpp).

#include <cstddef>

#define ZLIB_VERSION "1.2.13"

using Bytef = unsigned char;
using uLong = unsigned long;
using z_size_t = std::size_t;

/// The CRC-32 (ISO-HDLC, as zip and PNG use it) of `length` bytes at `bytes`,
/// continuing from `crc`; 0 when `bytes` is null, which is how a caller
/// asks for the starting value.
extern "C" uLong crc32_z(uLong crc, const Bytef* bytes, z_size_t length);
