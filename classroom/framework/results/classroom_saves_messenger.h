#pragma once
// A small outbox: records wait in a persistent list (a stored setting) until
// the caller's send operation confirms that a batch of them was delivered;
// delivered records are removed and the list is saved. At most one batch is
// in flight, and while records remain the outbox keeps sending.
//
// A failed send is retried later, never inside the completion call: after
// 1 s, then 2, 4, ... up to 60 s (an unscaled delayed call), the pause
// returning to 1 s after a delivery. A send operation that fails at once
// would otherwise start attempt after attempt in one call without end.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/storage/stored_setting.h"
#include "platform/runtime/equality.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom {

template <class T>
class ClassroomSavesMessenger {
  SYSTEM_GENERIC_CLASS(ClassroomSavesMessenger, "Halcyra.App.Classroom.ClassroomSavesMessenger`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  using List = std::vector<T>;
  using Setting = Quarn::Engine::Settings::StoredSetting<List>;
  // Delivers `data` and calls onComplete(true) on success or
  // onComplete(false) on failure, once.
  using DataSendDelegate = std::function<void(List& data, std::function<void(bool)> onComplete)>;

  static constexpr float kFirstRetryDelay = 1.0f;
  static constexpr float kLongestRetryDelay = 60.0f;

  ClassroomSavesMessenger() = default;
  ~ClassroomSavesMessenger() {
    *_alive = false;
    CancelRetry();
  }
  ClassroomSavesMessenger(const ClassroomSavesMessenger&) = delete;
  ClassroomSavesMessenger& operator=(const ClassroomSavesMessenger&) = delete;

  void Init(std::shared_ptr<Setting> currentData, DataSendDelegate dataSendDelegate) {
    _sendingData.clear();
    _currentData = std::move(currentData);
    _dataSendDelegate = std::move(dataSendDelegate);
    TryToSend();
  }

  // Starts a batch of every stored record unless none is stored or a batch
  // is in flight.
  void TryToSend() {
    if (!_currentData || !_dataSendDelegate) return;
    const List& stored = _currentData->Value();
    if (stored.empty() || !_sendingData.empty()) return;
    CancelRetry();
    _sendingData = stored;
    auto alive = _alive;
    ClassroomSavesMessenger* self = this;
    auto answered = std::make_shared<bool>(false);
    _dataSendDelegate(_sendingData, [alive, self, answered](bool done) {
      if (*answered || !*alive) return;  // one answer per batch; none after the outbox is gone
      *answered = true;
      self->OnSent(done);
    });
  }

  // Forgets the batch in flight; the stored records stay and are sent again
  // by the next TryToSend.
  void Clear() { _sendingData.clear(); }

  bool IsSending() const { return !_sendingData.empty(); }
  const List& SendingData() const { return _sendingData; }
  float NextRetryDelay() const { return _retryDelay; }
  bool RetryPending() const { return _retry && _retry->IsActive(); }

 private:
  void OnSent(bool done) {
    if (done) {
      List stored = _currentData->Value();
      for (const T& record : _sendingData) {
        auto it = std::find_if(stored.begin(), stored.end(),
                               [&record](const T& item) { return System::DefaultEquals(item, record); });
        if (it != stored.end()) stored.erase(it);
      }
      _currentData->SetValue(std::move(stored));
      _currentData->Save();
      _retryDelay = kFirstRetryDelay;
    }
    _sendingData.clear();
    if (_currentData->Value().empty()) return;
    if (done) {
      TryToSend();
      return;
    }
    ScheduleRetry();
  }

  void ScheduleRetry() {
    CancelRetry();
    auto alive = _alive;
    ClassroomSavesMessenger* self = this;
    _retry = Tweening::DelayedCall(
        _retryDelay,
        [alive, self] {
          if (!*alive) return;
          self->_retry = nullptr;
          self->TryToSend();
        },
        true);
    _retryDelay = std::min(_retryDelay * 2.0f, kLongestRetryDelay);
  }

  void CancelRetry() {
    if (_retry && _retry->IsActive()) _retry->Kill();
    _retry = nullptr;
  }

  std::shared_ptr<Setting> _currentData;
  List _sendingData;
  DataSendDelegate _dataSendDelegate;
  float _retryDelay = kFirstRetryDelay;
  Tweening::TweenPtr _retry;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Halcyra::App::Classroom
