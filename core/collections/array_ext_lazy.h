#pragma once
// The lazy operators of ArrayExt: Select (two forms), SelectMany, Where
// (three forms), Cast of an enumerable, SafeCast and Chain. Each returns at
// once a sequence that walks its source only while the caller walks it:
// nothing is read, called or tested before the first step, so a null source
// or a null callback fails there (NullReferenceException), never at the call.
//
// - A sequence can be walked any number of times, each walk independent
//   (its own source walker, every callback run again). Walk it with
//   range-for or GetEnumerator() (MoveNext, Current, Dispose; Reset is not
//   supported). Current() never fails: the default before the first step,
//   the last element after the end.
// - Ending a walk (exhausted, Dispose, leaving a range-for, an error inside a
//   step) releases the source's walker; an error disposes the walk first and
//   then passes on, and the walk stays finished.
// - Sources: anything range-for can walk, or anything with GetEnumerator()
//   (its walker's Dispose is called when present). An lvalue source is
//   referenced (it must outlive the walks), an rvalue one is kept inside the
//   sequence. A source that may be absent is a pointer, shared_ptr or
//   optional of a container.
// - The model's type-parameter forms: Where<T, R>(enumerable) is
//   Where<R>(source) here (the element type is deduced), Cast<T> and
//   SafeCast<T> keep their one parameter. Cast of a std::vector stays the
//   eager array form (array_ext.h); Cast of every other source is lazy.
// - A sequence refers to its own callbacks and source: keep it in place
//   (do not move it) while one of its walkers is in use.
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/collections/array_ext.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Collections::ArrayExt {

namespace lazy {

// An lvalue source, referenced.
template <class X>
struct SourceRef {
  const X* target;
};

template <class Src>
using Stored = std::conditional_t<std::is_lvalue_reference_v<Src>,
                                  SourceRef<std::remove_cvref_t<Src>>, std::remove_cvref_t<Src>>;

template <class Src>
Stored<Src> Store(Src&& source) {
  if constexpr (std::is_lvalue_reference_v<Src>) {
    return {&source};
  } else {
    return Stored<Src>(std::move(source));
  }
}

template <class X>
auto ResolveValue(const X& value) {
  if constexpr (NullableSource<X>) {
    return Target(value);
  } else {
    return &value;
  }
}
// The container behind a stored source; nullptr when it is absent.
template <class S>
auto Resolve(const S& stored) {
  if constexpr (requires { stored.target; }) {
    return ResolveValue(*stored.target);
  } else {
    return ResolveValue(stored);
  }
}
template <class S>
using ContainerOf = std::remove_cvref_t<decltype(*Resolve(std::declval<const S&>()))>;

template <class C>
concept HasEnumerator = requires(const C& c) {
  c.GetEnumerator().MoveNext();
  c.GetEnumerator().Current();
};

template <class C>
struct ElementTraits {
  using type = detail::ElementOf<const C>;
};
template <class C>
  requires HasEnumerator<C>
struct ElementTraits<C> {
  using type = std::remove_cvref_t<decltype(std::declval<const C&>().GetEnumerator().Current())>;
};
template <class C>
using ElementOf = typename ElementTraits<C>::type;

// Walks a container through its GetEnumerator, or else its iterators.
template <class C, bool = HasEnumerator<C>>
class SourceWalker {
 public:
  void Open(const C& container) { _walker.emplace(container.GetEnumerator()); }
  bool MoveNext() { return _walker->MoveNext(); }
  decltype(auto) Current() const { return _walker->Current(); }
  bool IsOpen() const { return _walker.has_value(); }
  // Disposes the walker (when it is disposable) and forgets it.
  void Dispose() {
    if (!_walker) return;
    struct Forget {
      std::optional<Walker>& w;
      ~Forget() { w.reset(); }
    } forget{_walker};
    if constexpr (requires(Walker& w) { w.Dispose(); }) _walker->Dispose();
  }

 private:
  using Walker = decltype(std::declval<const C&>().GetEnumerator());
  std::optional<Walker> _walker;
};
template <class C>
class SourceWalker<C, false> {
 public:
  void Open(const C& container) {
    _container = &container;
    _it.emplace(std::begin(container));
    _started = false;
  }
  bool MoveNext() {
    if (_started) ++*_it;
    _started = true;
    return !(*_it == std::end(*_container));
  }
  decltype(auto) Current() const { return **_it; }
  bool IsOpen() const { return _it.has_value(); }
  void Dispose() { _it.reset(); }

 private:
  const C* _container = nullptr;
  std::optional<decltype(std::begin(std::declval<const C&>()))> _it;
  bool _started = false;
};

template <class F>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

// A null callback (function pointer or std::function) fails where it is used.
template <class F>
void RequireCallback(const F& f) {
  if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value) {
    if (!f) throw System::NullReferenceException();
  }
}

template <class T>
bool IsNoneValue(const T& value) {
  if constexpr (std::is_same_v<T, std::any>) {
    return !value.has_value() || std::any_cast<std::nullptr_t>(&value) != nullptr;
  } else {
    return detail::IsNone(value);
  }
}

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

// "Is an R"; a text that may be absent (optional<string>) also takes an
// untyped value holding the text itself.
template <class R, class E>
std::optional<R> AsType(const E& e) {
  if constexpr (IsOptional<R>::value && std::is_same_v<E, std::any>) {
    if (auto* inner = std::any_cast<typename R::value_type>(&e)) return R(*inner);
  }
  return detail::AsType<R>(e);
}

// ---- the steps: element -> yielded value, or nothing to skip it ----

template <class F>
struct SelectStep {
  mutable F f;
  template <class E>
  auto operator()(const E& e) const {
    RequireCallback(f);
    using R = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
    return std::optional<R>(f(e));
  }
};
template <class Ctx, class F>
struct SelectContextStep {
  Ctx context;
  mutable F f;
  template <class E>
  auto operator()(const E& e) const {
    RequireCallback(f);
    using R = std::remove_cvref_t<std::invoke_result_t<F&, const E&, const Ctx&>>;
    return std::optional<R>(f(e, context));
  }
};
template <class F>
struct WhereStep {
  mutable F f;
  template <class E>
  std::optional<E> operator()(const E& e) const {
    RequireCallback(f);
    if (f(e)) return e;
    return std::nullopt;
  }
};
// Elements that are an R (none never is), as R.
template <class R>
struct OfTypeStep {
  template <class E>
  std::optional<R> operator()(const E& e) const {
    if (IsNoneValue(e)) return std::nullopt;
    auto cast = lazy::AsType<R>(e);
    if (!cast || IsNoneValue(*cast)) return std::nullopt;
    return cast;
  }
};
template <class R, class F>
struct OfTypeWhereStep {
  mutable F f;
  template <class E>
  std::optional<R> operator()(const E& e) const {
    auto cast = OfTypeStep<R>{}(e);
    if (!cast) return std::nullopt;
    RequireCallback(f);
    if (f(std::as_const(*cast))) return cast;
    return std::nullopt;
  }
};
// Every element as an R; none passes as none; another type fails.
template <class R>
struct CastStep {
  template <class E>
  std::optional<R> operator()(const E& e) const {
    if (IsNoneValue(e)) return R{};
    auto cast = lazy::AsType<R>(e);
    if (!cast) throw System::InvalidCastException();
    return cast;
  }
};

// Range-for over a sequence: each begin() starts a walk of its own; the walk
// is disposed when the iterator goes.
template <class Enumerator>
class WalkIterator {
 public:
  using difference_type = std::ptrdiff_t;
  using value_type = std::remove_cvref_t<decltype(std::declval<const Enumerator&>().Current())>;
  explicit WalkIterator(Enumerator enumerator) : _walk(std::move(enumerator)) {
    _has = _walk->MoveNext();
  }
  WalkIterator(WalkIterator&&) noexcept = default;
  WalkIterator& operator=(WalkIterator&&) noexcept = default;
  const value_type& operator*() const { return _walk->Current(); }
  WalkIterator& operator++() {
    _has = _walk->MoveNext();
    return *this;
  }
  void operator++(int) { ++*this; }
  friend bool operator==(const WalkIterator& it, std::default_sentinel_t) { return !it._has; }

 private:
  std::optional<Enumerator> _walk;
  bool _has = false;
};

// Disposes a walk when its enumerator goes (errors of a late dispose are
// dropped: a destructor must not throw).
template <class Enumerator>
void DisposeQuietly(Enumerator& e) noexcept {
  try {
    e.Dispose();
  } catch (...) {
  }
}

// Select, Where, Cast and SafeCast: one source, one step per element.
template <class S, class Step>
class StepSequence {
 public:
  using Container = ContainerOf<S>;
  using Element = ElementOf<Container>;
  using Result = typename std::invoke_result_t<const Step&, const Element&>::value_type;

  StepSequence(S source, Step step) : _source(std::move(source)), _step(std::move(step)) {}

  class Enumerator {
   public:
    explicit Enumerator(const StepSequence& sequence) : _sequence(&sequence) {}
    Enumerator(Enumerator&& other) noexcept
        : _sequence(other._sequence),
          _walker(std::move(other._walker)),
          _state(std::exchange(other._state, State::Finished)),
          _current(std::move(other._current)) {}
    Enumerator& operator=(Enumerator&&) = delete;
    ~Enumerator() { DisposeQuietly(*this); }

    bool MoveNext() {
      if (_state != State::Ready && _state != State::Suspended) return false;
      try {
        if (_state == State::Ready) {
          _state = State::Walking;
          auto* container = Resolve(_sequence->_source);
          if (!container) throw System::NullReferenceException();
          _walker.Open(*container);
        }
        _state = State::Walking;
        while (_walker.MoveNext()) {
          auto value = _sequence->_step(_walker.Current());
          if (value) {
            _current = std::move(*value);
            _state = State::Suspended;
            return true;
          }
        }
        _state = State::Finished;
        _walker.Dispose();
        return false;
      } catch (...) {
        Abort();
        throw;
      }
    }
    const Result& Current() const { return _current; }
    void Dispose() {
      if (_state == State::Walking || _state == State::Suspended) {
        _state = State::Finished;
        _walker.Dispose();
      }
    }
    [[noreturn]] void Reset() { throw System::NotSupportedException(); }

   private:
    enum class State { Ready, Walking, Suspended, Finished };
    void Abort() noexcept {
      _state = State::Finished;
      try {
        _walker.Dispose();
      } catch (...) {
      }
    }
    const StepSequence* _sequence;
    SourceWalker<Container> _walker;
    State _state = State::Ready;
    Result _current{};
  };

  Enumerator GetEnumerator() const { return Enumerator(*this); }
  WalkIterator<Enumerator> begin() const { return WalkIterator<Enumerator>(GetEnumerator()); }
  std::default_sentinel_t end() const { return {}; }

 private:
  S _source;
  Step _step;
};

// SelectMany: the outer source, and the inner sequence of each element.
template <class S, class F>
class ManySequence {
 public:
  using Container = ContainerOf<S>;
  using Element = ElementOf<Container>;
  using InnerResult = std::invoke_result_t<F&, const Element&>;
  using InnerStored = Stored<InnerResult>;
  using InnerContainer = ContainerOf<InnerStored>;
  using Result = ElementOf<InnerContainer>;

  ManySequence(S source, F f) : _source(std::move(source)), _f(std::move(f)) {}

  class Enumerator {
   public:
    explicit Enumerator(const ManySequence& sequence) : _sequence(&sequence) {}
    Enumerator(Enumerator&& other) noexcept
        : _sequence(other._sequence),
          _outer(std::move(other._outer)),
          _innerSource(std::move(other._innerSource)),
          _inner(std::move(other._inner)),
          _state(std::exchange(other._state, State::Finished)),
          _current(std::move(other._current)) {}
    Enumerator& operator=(Enumerator&&) = delete;
    ~Enumerator() { DisposeQuietly(*this); }

    bool MoveNext() {
      if (_state != State::Ready && _state != State::Suspended) return false;
      try {
        if (_state == State::Ready) {
          _state = State::Walking;
          auto* container = Resolve(_sequence->_source);
          if (!container) throw System::NullReferenceException();
          _outer.Open(*container);
        }
        for (;;) {
          if (_inner.IsOpen()) {
            _state = State::WalkingInner;
            if (_inner.MoveNext()) {
              _current = _inner.Current();
              _state = State::Suspended;
              return true;
            }
            CloseInner();
          }
          _state = State::Walking;
          if (!_outer.MoveNext()) break;
          RequireCallback(_sequence->_f);
          _innerSource.emplace(Store<InnerResult>(_sequence->_f(_outer.Current())));
          auto* inner = Resolve(*_innerSource);
          if (!inner) throw System::NullReferenceException();
          _inner.Open(*inner);
        }
        _state = State::Finished;
        _outer.Dispose();
        return false;
      } catch (...) {
        _state = State::Finished;
        try {
          DisposeWalkers();
        } catch (...) {
        }
        throw;
      }
    }
    const Result& Current() const { return _current; }
    // The inner walker first, then the outer one (also when the inner one's
    // dispose fails; that failure is passed on afterwards).
    void Dispose() {
      if (_state == State::Ready || _state == State::Finished) return;
      _state = State::Finished;
      DisposeWalkers();
    }
    [[noreturn]] void Reset() { throw System::NotSupportedException(); }

   private:
    enum class State { Ready, Walking, WalkingInner, Suspended, Finished };
    void CloseInner() {
      struct Forget {
        std::optional<InnerStored>& s;
        ~Forget() { s.reset(); }
      } forget{_innerSource};
      _inner.Dispose();
    }
    void DisposeWalkers() {
      try {
        CloseInner();
      } catch (...) {
        _outer.Dispose();
        throw;
      }
      _outer.Dispose();
    }
    const ManySequence* _sequence;
    SourceWalker<Container> _outer;
    std::optional<InnerStored> _innerSource;
    SourceWalker<InnerContainer> _inner;
    State _state = State::Ready;
    Result _current{};
  };

  Enumerator GetEnumerator() const { return Enumerator(*this); }
  WalkIterator<Enumerator> begin() const { return WalkIterator<Enumerator>(GetEnumerator()); }
  std::default_sentinel_t end() const { return {}; }

 private:
  S _source;
  mutable F _f;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

}  // namespace lazy

// predicate(element) for each element, in order (predicate is the projection).
template <class Src, class F>
auto Select(Src&& enumerable, F predicate) {
  using S = lazy::Stored<Src&&>;
  return lazy::StepSequence<S, lazy::SelectStep<F>>(lazy::Store<Src&&>(std::forward<Src>(enumerable)),
                                                    lazy::SelectStep<F>{std::move(predicate)});
}
// predicate(element, context) for each element, in order.
template <class Src, class Ctx, class F>
auto Select(Src&& enumerable, Ctx context, F predicate) {
  using S = lazy::Stored<Src&&>;
  using Step = lazy::SelectContextStep<Ctx, F>;
  return lazy::StepSequence<S, Step>(lazy::Store<Src&&>(std::forward<Src>(enumerable)),
                                     Step{std::move(context), std::move(predicate)});
}
// Every element of predicate(element) for each element, in order; a null
// inner sequence fails with NullReferenceException.
template <class Src, class F>
auto SelectMany(Src&& enumerable, F predicate) {
  using S = lazy::Stored<Src&&>;
  return lazy::ManySequence<S, F>(lazy::Store<Src&&>(std::forward<Src>(enumerable)),
                                  std::move(predicate));
}
// The elements for which predicate(element) holds, in order.
template <class Src, class F>
auto Where(Src&& enumerable, F predicate) {
  using S = lazy::Stored<Src&&>;
  return lazy::StepSequence<S, lazy::WhereStep<F>>(lazy::Store<Src&&>(std::forward<Src>(enumerable)),
                                                   lazy::WhereStep<F>{std::move(predicate)});
}
// The elements that are an R (nones skipped), as R (the model's Where<T, R>).
template <class R, class Src>
auto Where(Src&& enumerable) {
  using S = lazy::Stored<Src&&>;
  return lazy::StepSequence<S, lazy::OfTypeStep<R>>(lazy::Store<Src&&>(std::forward<Src>(enumerable)),
                                                    lazy::OfTypeStep<R>{});
}
// The elements that are an R and for which predicate(element as R) holds.
template <class R, class Src, class F>
auto Where(Src&& enumerable, F predicate) {
  using S = lazy::Stored<Src&&>;
  using Step = lazy::OfTypeWhereStep<R, F>;
  return lazy::StepSequence<S, Step>(lazy::Store<Src&&>(std::forward<Src>(enumerable)),
                                     Step{std::move(predicate)});
}
// Every element of an untyped sequence as a T: none passes as none, another
// type fails with InvalidCastException when it is reached. (A std::vector
// source takes the eager array form.)
template <class T, class Src>
  requires(!lazy::IsVector<std::remove_cvref_t<Src>>::value)
auto Cast(Src&& enumerable) {
  using S = lazy::Stored<Src&&>;
  return lazy::StepSequence<S, lazy::CastStep<T>>(lazy::Store<Src&&>(std::forward<Src>(enumerable)),
                                                  lazy::CastStep<T>{});
}
// The elements of an untyped sequence that are a T (nones and other types
// skipped), as T.
template <class T, class Src>
auto SafeCast(Src&& enumerable) {
  using S = lazy::Stored<Src&&>;
  return lazy::StepSequence<S, lazy::OfTypeStep<T>>(lazy::Store<Src&&>(std::forward<Src>(enumerable)),
                                                    lazy::OfTypeStep<T>{});
}

// A routine that runs selector(element) for each element in order: a routine
// that is none is skipped, else its waits are yielded until it ends. The
// array and the selector are kept in the routine. (Reset of the engine's
// routine stops it; it is not the walker's reset.)
template <class T, class Selector>
  requires(std::is_invocable_r_v<Eng::Routine, Selector&, const T&>)
Eng::Routine Chain(std::vector<T> array, Selector selector) {
  for (const auto& element : array) {
    lazy::RequireCallback(selector);
    Eng::Routine routine = selector(element);
    if (!routine.IsValid()) continue;
    while (routine.Step()) co_yield routine.Current();
  }
}
}  // namespace Quarn::Collections::ArrayExt
