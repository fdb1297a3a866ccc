/*
 * Gives an asset's bytes as text, dropping a leading UTF-8 byte-order mark from the returned copy
 * only.
 */
#include "platform/engine/assets/text_asset.h"

namespace Eng {

std::string TextAsset::Text() const {
  if (_bytes.size() >= 3 && static_cast<unsigned char>(_bytes[0]) == 0xEF &&
      static_cast<unsigned char>(_bytes[1]) == 0xBB && static_cast<unsigned char>(_bytes[2]) == 0xBF)
    return _bytes.substr(3);
  return _bytes;
}

}  // namespace Eng
