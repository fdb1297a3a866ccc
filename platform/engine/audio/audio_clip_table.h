#pragma once
// The content's sound table: the audio clips a device knows by name, with
// their lengths (there is no sound data; a clip is a name and a length).
//
// Read on first use, per device, from every "*.sounds.json" file under the
// content folder, in path order (a folder with its own "project.json" is
// another content root and is skipped):
//   {"clips": [{"name": "CLASSROOM_NUMBER_1_ENGLISH", "length": 0.8,
//               "channels": 1, "frequency": 44100}]}
// ("channels" and "frequency" are optional). A file that cannot be read is
// logged as an error and ignored; a name listed again keeps the first clip
// and logs an error. Content fields of an audio-clip type name a table clip
// with {"clip": "<name>"}.
#include <string>
#include <vector>

#include "platform/engine/audio/audio.h"

namespace Eng {

class AudioClipTable {
 public:
  // The clip of that name (the same object on every call); none when the
  // table has no such clip.
  static Handle<AudioClip> Find(const std::string& name);
  // Every name in the table, in file and list order.
  static std::vector<std::string> Names();
};

}  // namespace Eng
