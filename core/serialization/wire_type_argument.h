#pragma once
// How the type argument of a closed generic wire class is named: the C++
// type that stands for it in the type registry. A reference to a class is
// named by the class, a nullable string by System.String.
#include <memory>
#include <optional>
#include <string>

namespace Quarn::Serialization {

template <class T>
struct WireTypeArgument {
  using type = T;
};
template <>
struct WireTypeArgument<std::optional<std::string>> {
  using type = std::string;
};
template <class E>
struct WireTypeArgument<std::shared_ptr<E>> {
  using type = E;
};
template <class T>
using WireTypeArgumentT = typename WireTypeArgument<T>::type;

}  // namespace Quarn::Serialization
