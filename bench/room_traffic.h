#pragma once
// The traffic the room benchmarks send: what one device's synchroniser
// writes each tick for its views (a session, no creations, four items, no
// end messages).
#include "platform/room/serialization_stream.h"

namespace RoomTraffic {

inline void WriteTick(Net::SerializationStream& s) {
  s.SendNext(1);  // session
  s.SendNext(0);  // creations
  s.SendNext(4);  // items
  for (int i = 0; i < 4; ++i) {
    s.SendNext(true);
    s.SendNext(i + 1);
    s.SendNext(Net::Vec3{1.0f * i, 2, 0});
  }
  s.SendNext(0);  // end messages
}

// The same tick as values, as a light client sends it.
inline Net::ValueArray TickValues() {
  Net::SerializationStream s;  // a new stream writes
  WriteTick(s);
  return s.Values();
}

}  // namespace RoomTraffic
