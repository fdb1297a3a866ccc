#pragma once
// The logging switch of objects whose diagnostic lines can be turned on and
// off (configuration assets, services).
namespace Quarn {

class ILoggerSwitch {
 public:
  virtual ~ILoggerSwitch() = default;
  virtual bool IsLogging() const = 0;
  virtual void SetIsLogging(bool value) = 0;
};

}  // namespace Quarn
