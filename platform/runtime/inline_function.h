#pragma once
// A callable holder that keeps small callables inside itself: the form
// per-frame records use for the callables they call every frame (a tween's
// setter), so a call reads the record's own memory rather than a separate
// block on the heap. It takes what std::function takes (any callable whose
// result converts to R, std::function itself included) and behaves the
// same where it is called: an empty one throws std::bad_function_call.
//
// A callable of at most `Capacity` bytes that moves without throwing and
// needs no more than pointer alignment is kept inline; a bigger one goes to
// the heap as std::function's would. Unlike std::function it moves but does
// not copy (its owner never copies it), so move-only callables fit too.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace System {

template <class Signature, std::size_t Capacity = 32>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
  static constexpr std::size_t kAlign = alignof(void*);
  template <class D>
  static constexpr bool kFitsInline =
      sizeof(D) <= Capacity && alignof(D) <= kAlign && std::is_nothrow_move_constructible_v<D>;

 public:
  InlineFunction() noexcept = default;
  InlineFunction(std::nullptr_t) noexcept {}

  template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>)
  InlineFunction(F&& f) {  // NOLINT(google-explicit-constructor): as std::function
    if constexpr (kMayBeEmpty<D>) {
      // An empty std::function (or a null function pointer) stays empty.
      if (!static_cast<bool>(f)) return;
    }
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
      _invoke = &InvokeInline<D>;
      _manage = &ManageInline<D>;
    } else {
      *reinterpret_cast<D**>(_storage) = new D(std::forward<F>(f));
      _invoke = &InvokeHeap<D>;
      _manage = &ManageHeap<D>;
    }
  }

  InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const noexcept { return _invoke != nullptr; }

  R operator()(Args... args) const {
    if (!_invoke) throw std::bad_function_call();
    return _invoke(_storage, std::forward<Args>(args)...);
  }

  // Whether a callable of type F is kept inline (for tests and callers that
  // size their captures).
  template <class F>
  static constexpr bool StoresInline() noexcept {
    return kFitsInline<std::decay_t<F>>;
  }

 private:
  enum class Op { MoveTo, Destroy };
  using Invoker = R (*)(const std::byte*, Args&&...);
  using Manager = void (*)(Op, std::byte* self, std::byte* target) noexcept;

  template <class D>
  struct IsStdFunction : std::false_type {};
  template <class S>
  struct IsStdFunction<std::function<S>> : std::true_type {};
  template <class D>
  static constexpr bool kMayBeEmpty =
      std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value;

  // The stored callable is called as a non-const lvalue, as std::function
  // does, even through a const holder.
  template <class D>
  static R InvokeInline(const std::byte* storage, Args&&... args) {
    D& f = *std::launder(reinterpret_cast<D*>(const_cast<std::byte*>(storage)));
    if constexpr (std::is_void_v<R>)
      std::invoke(f, std::forward<Args>(args)...);
    else
      return std::invoke(f, std::forward<Args>(args)...);
  }
  template <class D>
  static R InvokeHeap(const std::byte* storage, Args&&... args) {
    D& f = **reinterpret_cast<D* const*>(storage);
    if constexpr (std::is_void_v<R>)
      std::invoke(f, std::forward<Args>(args)...);
    else
      return std::invoke(f, std::forward<Args>(args)...);
  }
  template <class D>
  static void ManageInline(Op op, std::byte* self, std::byte* target) noexcept {
    D* f = std::launder(reinterpret_cast<D*>(self));
    if (op == Op::MoveTo) ::new (static_cast<void*>(target)) D(std::move(*f));
    f->~D();
  }
  template <class D>
  static void ManageHeap(Op op, std::byte* self, std::byte* target) noexcept {
    D* f = *reinterpret_cast<D**>(self);
    if (op == Op::MoveTo) {
      *reinterpret_cast<D**>(target) = f;  // the block changes hands
      return;
    }
    delete f;
  }

  void MoveFrom(InlineFunction& other) noexcept {
    if (!other._invoke) return;
    other._manage(Op::MoveTo, other._storage, _storage);
    _invoke = std::exchange(other._invoke, nullptr);
    _manage = std::exchange(other._manage, nullptr);
  }
  void Reset() noexcept {
    if (!_invoke) return;
    _manage(Op::Destroy, _storage, nullptr);
    _invoke = nullptr;
    _manage = nullptr;
  }

  static_assert(Capacity >= sizeof(void*), "the heap form keeps a pointer in the storage");
  alignas(kAlign) std::byte _storage[Capacity];
  Invoker _invoke = nullptr;
  Manager _manage = nullptr;
};

}  // namespace System
