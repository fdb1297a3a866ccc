#pragma once
// 128-bit integers for exact intermediate products (fixed-point multiply).
// __extension__ keeps -Wpedantic quiet about the compiler extension.
namespace System {
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
}  // namespace System
