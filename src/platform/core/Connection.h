#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace pimora::platform {

/// Something that can be cut: a signal slot, a timer, a pending timeout.
class Disconnectable {
 public:
  virtual ~Disconnectable() = default;
  /// Stops the thing for good; calling it twice is harmless.
  virtual void disconnect() = 0;
};

/// Handle to a listener or timer. Disconnects when destroyed unless released.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<Disconnectable> target) : target_(std::move(target)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : target_(std::move(other.target_)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      disconnect();
      target_ = std::move(other.target_);
    }
    return *this;
  }
  ~Connection() { disconnect(); }

  /// Cuts the connection now.
  void disconnect() {
    if (auto target = target_.lock()) target->disconnect();
    target_.reset();
  }
  /// Forgets the handle without cutting: the listener or timer lives on with its source.
  void release() { target_.reset(); }
  /// True while the source still holds the listener or timer.
  bool connected() const { return !target_.expired(); }

 private:
  std::weak_ptr<Disconnectable> target_;
};

/// A bag of connections owned by one object and cut together in its dispose.
class Connections {
 public:
  Connections& operator+=(Connection&& connection) {
    items_.push_back(std::move(connection));
    return *this;
  }
  /// Cuts every connection in the bag.
  void clear() { items_.clear(); }
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<Connection> items_;
};

}  // namespace pimora::platform
