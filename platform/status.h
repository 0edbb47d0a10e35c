// How an error travels. The program is built without C++ exceptions: an
// operation that can fail returns a Status (or a Result holding its value),
// and an event handler returns its Status to the toolkit, which shows a
// failed one in the application-wide error box (AppObject::ReportError) and
// carries on. A caller that meets a failure returns it at once, so the steps
// after it are skipped, as they would be after a raised error.
#pragma once

#include <string>
#include <utility>

namespace plat {

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;
  // A failure with the message that the user is shown.
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool Ok() const { return !failed_; }
  const std::string& Message() const { return message_; }

 private:
  explicit Status(std::string message) : message_(std::move(message)), failed_(true) {}
  std::string message_;
  bool failed_ = false;
};

// A value, or the failure that kept the operation from making one.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Status failure) : status_(std::move(failure)) {}

  bool Ok() const { return status_.Ok(); }
  // Only meaningful when Ok().
  const T& Value() const { return value_; }
  const Status& GetStatus() const { return status_; }

 private:
  T value_{};
  Status status_;
};

}  // namespace plat
